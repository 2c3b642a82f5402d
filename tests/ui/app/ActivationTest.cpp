#include "tests/ui/UiTestSupport.h"

#include "ui/app/TSingleInstance.h"

#include <QProcess>
#include <QSignalSpy>
#include <QThread>

namespace trelvix::ui::test {

namespace {
class Activation : public TWindowTest {};
}  // namespace

TEST_F(Activation, SecondCopyBringsTheMinimisedWindowBack) {
    Start();
    QTemporaryDir runtime;
    TSingleInstance first("trelvix", runtime.path());
    ASSERT_TRUE(first.IsFirstCopy());
    QObject::connect(&first, &TSingleInstance::ActivationRequested, &Window(), &TFrmMain::BringForward);
    Window().showMinimized();
    ASSERT_TRUE(Window().isMinimized());

    QSignalSpy asked(&first, &TSingleInstance::ActivationRequested);
    TSingleInstance second("trelvix", runtime.path());
    ASSERT_FALSE(second.IsFirstCopy());
    ASSERT_TRUE(second.BringPreviousCopyForward());
    ASSERT_TRUE(asked.wait(60000));  // a hang guard on a loaded machine, not a measure
    EXPECT_FALSE(Window().isMinimized());
}

// The program itself: a second copy started while the first runs opens no
// window, ends at once with exit code 0, and the first goes on running.
TEST(Program, SecondCopyEndsAndLeavesTheFirstRunning) {
    QTemporaryDir runtime, config, work;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess first, second;
    for (QProcess* p : {&first, &second}) {
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(work.path());
    }
    first.start(TRELVIX_PROGRAM, {});
    ASSERT_TRUE(first.waitForStarted());
    // The first copy listens once it holds the lock, before its start picture.
    const QString socket = runtime.filePath("PREVINST:trelvix.socket");
    for (int i = 0; i < 1200 && !QFile::exists(socket); ++i) QThread::msleep(50);  // up to a minute
    ASSERT_TRUE(QFile::exists(socket));

    second.start(TRELVIX_PROGRAM, {});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    if (!first.waitForFinished(5000)) first.kill();
    first.waitForFinished(5000);
}

}  // namespace trelvix::ui::test
