#include "app/ProcessSetup.h"
#include "app/TSingleInstance.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    trelvix::ui::PrepareBeforeApplication();
    QApplication app(argc, argv);
    trelvix::ui::TSingleInstance instance(trelvix::ui::TSingleInstance::DefaultTitle(argv[0]));
    if (!instance.IsFirstCopy()) {
        instance.BringPreviousCopyForward();
        return 0;
    }
    QWidget window;
    window.show();
    QObject::connect(&instance, &trelvix::ui::TSingleInstance::ActivationRequested, &window, [&window] {
        window.raise();
        window.activateWindow();
    });
    return app.exec();
}
