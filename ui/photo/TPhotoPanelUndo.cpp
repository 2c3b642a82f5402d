// TPhotoPanel: Edit → Undo of the last mapping run, single or manual
// mapping, or removal. The places go back into the log's points and the
// photos get their bytes back; the grid and the photo's labels show it.
#include "ui/photo/TPhotoPanel.h"

#include "core/photo/PhotoUndo.h"
#include "ui/common/StatusLine.h"
#include "ui/common/TDesktop.h"
#include "ui/common/Text8Bit.h"
#include "ui/track/TTrackGrid.h"

#include <QAction>
#include <QStringList>

namespace trelvix::ui {

void TPhotoPanel::BeginUndo(const char* what) { undo_->Begin(dm_.Module(), what); }

void TPhotoPanel::EndUndo() {
    undo_->End(dm_.Module());
    RefreshUndo();
}

void TPhotoPanel::RefreshUndo() {
    if (!host_.ActionUndo) return;
    const bool can = !running_ && undo_->CanUndo(dm_.Module());
    host_.ActionUndo->setEnabled(can);
    host_.ActionUndo->setText(can ? "&Undo " + FromBytes(undo_->What()) : QString("&Undo"));
}

void TPhotoPanel::UndoClick() {
    if (running_) return;
    if (!undo_->CanUndo(dm_.Module())) {
        RefreshUndo();
        return;
    }
    const QString what = FromBytes(undo_->What());
    const TPhotoUndo::TResult result = undo_->Undo(dm_.Module());
    host_.Grid->viewport()->update();
    if (const std::optional<size_t> row = dm_.CurrentRow()) host_.Grid->selectRow(static_cast<int>(*row));
    RefreshSelectedPhoto();
    RefreshUndo();
    ShowStatusLine(host_.Window, QString("Undid the %1: %2 and %3 as they were")
                                     .arg(what, PointCount(static_cast<qsizetype>(result.Places)),
                                          result.Photos == 1 ? QString("1 photo")
                                                             : QString("%1 photos").arg(result.Photos)));
    if (!result.Failures.empty()) {
        QStringList lines;
        for (const std::string& f : result.Failures) lines << FromBytes(f);
        host_.Desktop().Error(host_.Window, "The photo places were put back, but these photos keep their new tags:\n" +
                                                lines.join("\n"));
    }
}

}  // namespace trelvix::ui
