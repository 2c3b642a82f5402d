#include "ui/export/TExportArea.h"

#include "core/export/ExportToFile.h"
#include "ui/common/LocalPath.h"
#include "ui/common/StatusLine.h"
#include "ui/common/TDesktop.h"
#include "ui/common/Text8Bit.h"
#include "core/app/NumberFormat.h"
#include "core/export/ExportFormat.h"
#include "ui/export/TKmzWorker.h"
#include "ui/export/TKmzProgressDialog.h"
#include "core/datamodule/TdmVelmora.h"
#include "core/track/TJourneyTree.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>

namespace trelvix::ui {

TExportArea::TExportArea(TExportAreaHost host, TDataModuleFace dm)
    : QObject(host.Window), host_(std::move(host)), dm_(dm) {
    setObjectName("ExportArea");
    connect(host_.ButtonSaveFile, &QToolButton::clicked, this, [this] { ButtonSaveFileClick(); });
    connect(host_.ButtonKMZ, &QToolButton::clicked, this, [this] { ButtonKMZClick(); });
}

TExportArea::~TExportArea() { WaitForWorker(); }

void TExportArea::WaitForWorker() {
    if (kmzWorker_) kmzWorker_->wait();
}

void TExportArea::Guarded(const std::function<void()>& handler, const QString& file) {
    host_.Desktop().Guarded(host_.Window, handler, file);
}

bool TExportArea::HasPoints() const { return dm_.HasPoints(); }

QString TExportArea::ProposedExportName() const {
    // A journey node's caption is its number, "." and its first time; the
    // time with hyphens names the file. Taken after the ".", so that journey
    // numbers of four digits and more give the same name.
    const TJourneyNode* node = host_.SelectedNode();
    if (!node || node->Level() != 2) return "gpsdata";
    const std::string& caption = node->Text();
    const size_t dot = caption.find('.');
    if (dot == std::string::npos) return "gpsdata";
    return FromBytes(SafeFileName(std::string_view(caption).substr(dot + 1, 19)));
}

void TExportArea::ButtonSaveFileClick() {
    if (!HasPoints()) return;
    const auto choice = host_.Desktop().SaveExportFile(host_.Window, ProposedExportName());
    if (!choice) return;
    Guarded(
        [&] {
            // A name typed with the format's own extension gets it once: the
            // dialog asked about that file, not about "trip.gpx.gpx".
            const QString extension = FromBytes(std::string(ExportExtension(choice->FilterIndex)));
            QString base = choice->FileName;
            if (base.endsWith(extension) && QFileInfo(base).fileName().size() > extension.size())
                base.chop(extension.size());
            const size_t points = ExportToFile(dm_.Module(), choice->FilterIndex, LocalPath(base));
            const QString written = base + extension;
            ShowStatusLine(host_.Window, QString("Saved %1 (%2)").arg(QFileInfo(written).fileName(), PointCount(points)));
        },
        choice->FileName);
}

void TExportArea::ButtonKMZClick() {
    if (!HasPoints() || kmzWorker_) return;
    const QString archive =
        host_.Desktop().SaveKmzFile(host_.Window, QString::fromLatin1(TdmVelmora::ApplicationTitle));
    if (archive.isEmpty()) return;

    TKmzJob job;
    job.Archive = LocalPath(archive);
    job.Title = TdmVelmora::ApplicationTitle;
    job.RecordInterval = TryStrToInt(ToBytes(host_.RecordInterval->currentText())).value_or(1);
    if (host_.KmzIconAddress) job.IconAddress = host_.KmzIconAddress();

    kmzWorker_ = new TKmzWorker(dm_.Module(), std::move(job), this);
    connect(kmzWorker_, &QThread::finished, this, &TExportArea::KmzWorkerFinished);
    TKmzProgressDialog progress(*kmzWorker_, static_cast<int>(dm_.ViewCount()), host_.Window);
    progress.Run();
    // The dialog may close before the worker returns (packing, or Cancel).
    // Until then the window takes no input: the worker still uses the table.
    if (kmzWorker_ && !kmzWorker_->isFinished()) {
        host_.Window->setEnabled(false);
        QApplication::setOverrideCursor(Qt::BusyCursor);
        kmzWaiting_ = true;
    }
}

void TExportArea::KmzWorkerFinished() {
    TKmzWorker* worker = kmzWorker_;
    kmzWorker_ = nullptr;
    worker->WaitForEnd();
    if (kmzWaiting_) {
        kmzWaiting_ = false;
        QApplication::restoreOverrideCursor();
        host_.Window->setEnabled(true);
    }
    const QString archive = FromLocalPath(worker->Job().Archive);
    if (worker->Error()) {
        host_.Desktop().Error(host_.Window, FromBytes(*worker->Error()));
    } else {
        // The package holds the other points; say which were left out.
        if (!worker->Warning().empty())
            host_.Desktop().Notice(host_.Window, host_.Window->windowTitle(), FromBytes(worker->Warning()));
        const QString name = QFileInfo(archive).fileName();
        ShowStatusLine(host_.Window, "Saved " + name);
        // Whatever globe or map program the desktop opens KMZ files with.
        if (host_.Desktop().Confirm(host_.Window, host_.Window->windowTitle(),
                                    "Open " + name + " with the desktop's program for KMZ files?") &&
            !host_.Desktop().OpenDocument(archive))
            ShowStatusLine(host_.Window, "Saved " + name + "; no program on this desktop opens KMZ files");
    }
    worker->deleteLater();
    emit KmzExportFinished();
}

}  // namespace trelvix::ui
