#pragma once
// The QApplication of a ui benchmark: offscreen unless a display or a
// platform was chosen, set up as the program sets itself up.
#include "ui/app/ProcessSetup.h"

#include <QApplication>

namespace trelvix::bench {

inline QApplication& BenchApplication() {
    static int argc = 1;
    static char name[] = "trelvix_ui_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        ui::PrepareBeforeApplication();
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace trelvix::bench
