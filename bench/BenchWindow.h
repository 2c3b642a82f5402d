#pragma once
// The main window of a ui benchmark: the program's objects in a temporary
// working folder, shown on the offscreen platform, its open dialog
// answered with a generated log.
#include "bench/BenchApplication.h"
#include "ui/app/TApplicationObjects.h"
#include "ui/app/TFrmMain.h"
#include "ui/common/TDesktop.h"
#include "ui/track/TJourneyTreeView.h"
#include "ui/track/TTrackGrid.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>

namespace trelvix::bench {

// Answers the open dialog with the log and lets the notice pass.
class TBenchDesktop : public ui::TDesktop {
public:
    explicit TBenchDesktop(QString log) : log_(std::move(log)) {}
    QString OpenLogFile(QWidget*) override { return log_; }
    void Notice(QWidget*, const QString&, const QString&) override {}
    void Error(QWidget*, const QString& text) override { qFatal("%s", qPrintable(text)); }

private:
    QString log_;
};

// The program's objects in a temporary working folder, the window shown.
struct TWindow {
    QTemporaryDir work, settings;
    std::unique_ptr<ui::TApplicationObjects> objects;
    ui::TFrmMain* w = nullptr;

    explicit TWindow(const std::filesystem::path& log) {
        // The window is driven offscreen even where a display exists.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        BenchApplication();
        QDir::setCurrent(work.path());
        objects = std::make_unique<ui::TApplicationObjects>(settings.path().toStdString());
        w = objects->FrmMain;
        w->SetDesktop(std::make_unique<TBenchDesktop>(QString::fromStdString(log.string())));
        w->show();
        QCoreApplication::processEvents();
    }
    // Paints what changed now, as the next frame would.
    void Paint() const {
        QCoreApplication::processEvents();
        w->TreeView1->viewport()->repaint();
        w->dbgrd1->viewport()->repaint();
    }
};

}  // namespace trelvix::bench
