/*
 * Builds the plan data module from the host's working folder, then the physical profile, plan and
 * day summary windows, handing each the objects made before it, and destroys them in the reverse
 * order. Everything is created hidden. The plan button, enabled here, only shows, raises and
 * activates the plan window that already exists. The two download hooks act on those same objects.
 */
#include "ui/plan/TPlanArea.h"

#include "ui/common/TDesktop.h"
#include "core/plan/TdmSta.h"
#include "ui/plan/TFrmDaySummary.h"
#include "ui/plan/TFrmLogPlan.h"
#include "ui/plan/TfrmPhysical.h"

#include <QToolButton>

namespace trelvix::ui {

TPlanArea::TPlanArea(TPlanAreaHost host) : host_(std::move(host)) {
    dmSta_ = std::make_unique<TdmSta>(host_.WorkingFolder);
    frmPhysical_ = std::make_unique<TfrmPhysical>(*dmSta_);
    frmPhysical_->CentreOn = host_.Window;
    frmPhysical_->ShowError = [this](const QString& text) { host_.Desktop().Error(frmPhysical_.get(), text); };
    // The plan window keeps references to the data module and the profile dialog, so both must
    // already exist here.
    frmLogPlan_ = std::make_unique<TFrmLogPlan>(*dmSta_, *frmPhysical_);
    frmLogPlan_->Desktop = host_.Desktop;
    frmDaySummary_ = std::make_unique<TFrmDaySummary>();
    frmLogPlan_->FrmDaySummary = frmDaySummary_.get();
    host_.PlanButton->setEnabled(true);
    QObject::connect(host_.PlanButton, &QToolButton::clicked, frmLogPlan_.get(), [this] {
        frmLogPlan_->show();
        frmLogPlan_->raise();
        frmLogPlan_->activateWindow();
    });
}

TPlanArea::~TPlanArea() {
    // The reverse of the creation order, the last made first.
    frmDaySummary_.reset();
    frmLogPlan_.reset();
    frmPhysical_.reset();
    dmSta_.reset();
}

void TPlanArea::CloseTrainingPlan() {
    if (frmLogPlan_->isVisible()) frmLogPlan_->close();
}

void TPlanArea::ShowFirstDownloadProfile() {
    std::error_code ec;
    // With the error_code overload, a filesystem error counts as no file instead of throwing, and
    // the profile dialog is then skipped.
    if (std::filesystem::exists(dmSta_->FileName(), ec)) frmPhysical_->ExecuteWithPlanOpen();
}

}  // namespace trelvix::ui
