#include "ui/app/ProcessSetup.h"

#include "ui/map/TMapSchemeHandler.h"

#include <QCoreApplication>

#include <unistd.h>

namespace trelvix::ui {

void PrepareBeforeApplication() {
    // The web view and the charts share one GL context set-up.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The web engine refuses to start as root unless its sandbox is off.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The built-in map service's scheme must be known before the web engine starts.
    TMapSchemeHandler::RegisterScheme();
}

}  // namespace trelvix::ui
