#pragma once
// The plan area: the plan data module, its file in the working folder, and
// its three windows, made in that order (the program's long-lived objects
// 4 to 7) and gone in the reverse. The windows exist hidden until the plan
// button shows the plan window. The main window's download asks the area to
// close the plan window and, into a folder without a log, for the physical
// profile first.
#include "ui/common/TAreaHost.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>

class QToolButton;
class QWidget;

namespace trelvix {
class TdmSta;
}

namespace trelvix::ui {

class TDesktop;
class TFrmDaySummary;
class TFrmLogPlan;
class TfrmPhysical;

// What the plan area asks of the main window.
// Window: the dialogs centre on it.
struct TPlanAreaHost : TAreaHost {
    QToolButton* PlanButton = nullptr;  // "Trainning Plan": shows the plan window
    std::filesystem::path WorkingFolder;
};

class TPlanArea {
public:
    explicit TPlanArea(TPlanAreaHost host);
    ~TPlanArea();
    TPlanArea(const TPlanArea&) = delete;
    TPlanArea& operator=(const TPlanArea&) = delete;

    TdmSta& DataModule() const { return *dmSta_; }
    TfrmPhysical& Physical() const { return *frmPhysical_; }
    TFrmLogPlan& LogPlan() const { return *frmLogPlan_; }
    TFrmDaySummary& DaySummary() const { return *frmDaySummary_; }

    // A download begins: the plan window, when it shows, closes.
    void CloseTrainingPlan();
    // The first download into a folder: the physical profile dialog with the
    // plan file open for it. Without a plan file there is no profile to edit,
    // and the download is not held up by it.
    void ShowFirstDownloadProfile();

private:
    TPlanAreaHost host_;
    std::unique_ptr<TdmSta> dmSta_;
    std::unique_ptr<TfrmPhysical> frmPhysical_;
    std::unique_ptr<TFrmLogPlan> frmLogPlan_;
    std::unique_ptr<TFrmDaySummary> frmDaySummary_;
};

}  // namespace trelvix::ui
