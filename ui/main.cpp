// Trelvix: one copy per user, the start picture for two seconds, the
// long-lived objects, then the message loop until the main window closes.
#include "ui/common/AppLook.h"
#include "ui/app/ProcessSetup.h"
#include "ui/app/TApplicationObjects.h"
#include "ui/app/TCloseOnSignal.h"
#include "ui/app/TFrmMain.h"
#include "ui/app/TSingleInstance.h"
#include "ui/app/TSplashForm.h"
#include "ui/common/Text8Bit.h"
#include "core/datamodule/TdmVelmora.h"

#include <QApplication>
#include <QThread>

#include <memory>

using namespace trelvix::ui;

int main(int argc, char** argv) {
    PrepareBeforeApplication();
    QApplication app(argc, argv);
    // Both copies name the lock after the executable, as they know it before
    // the title is set.
    TSingleInstance instance(TSingleInstance::DefaultTitle(QString::fromLocal8Bit(argv[0])));
    if (!instance.IsFirstCopy()) {
        instance.BringPreviousCopyForward();
        return 0;
    }
    ApplyLook(app);

    auto splash = std::make_unique<TSplashForm>();
    splash->ShowAndPaint();
    QThread::msleep(2000);

    QApplication::setApplicationName(trelvix::TdmVelmora::ApplicationTitle);
    int result = 0;
    {
        TApplicationObjects objects;
        splash.reset();
        QObject::connect(&instance, &TSingleInstance::ActivationRequested, objects.FrmMain, &TFrmMain::BringForward);
        objects.FrmMain->show();
        if (objects.CreateError) objects.FrmMain->Desktop().Error(objects.FrmMain, FromBytes(*objects.CreateError));
        TCloseOnSignal closeOnSignal(*objects.FrmMain);
        result = app.exec();
    }
    return result;
}
