// TFrmMain: Save file (the export driver's dialog) and Convert to KMZ (the
// Google Earth check, the archive's name, the progress dialog and the worker).
#include "core/export/ExportToFile.h"
#include "ui/app/TFrmMain.h"
#include "ui/common/LocalPath.h"
#include "ui/common/Text8Bit.h"
#include "core/app/NumberFormat.h"
#include "core/export/ExportFormat.h"
#include "ui/export/TKmzWorker.h"
#include "ui/export/TKmzProgressDialog.h"
#include "ui/track/TJourneyTreeView.h"
#include "core/datamodule/TdmVelmora.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>

namespace trelvix::ui {

namespace {

// Where Google Earth installs itself on a Linux desktop, after the path the
// user picked once.
const char* const GoogleEarthPaths[] = {
    "/opt/google/earth/pro/google-earth-pro",
    "/usr/bin/google-earth-pro",
    "/opt/google/earth/free/google-earth",
};

}  // namespace

bool TFrmMain::HasPoints() const { return dm_ && dm_->CDSVelmora.HasPoints(); }

QString TFrmMain::ProposedExportName() const {
    // A journey node's caption is its number, "." and its first time; the
    // time with hyphens names the file. Taken after the ".", so that journey
    // numbers of four digits and more give the same name.
    const TJourneyNode* node = TreeView1->SelectedNode();
    if (!node || node->Level() != 2) return "gpsdata";
    const std::string& caption = node->Text();
    const size_t dot = caption.find('.');
    if (dot == std::string::npos) return "gpsdata";
    return FromBytes(SafeFileName(std::string_view(caption).substr(dot + 1, 19)));
}

void TFrmMain::ButtonSaveFileClick() {
    if (!HasPoints()) return;
    const auto choice = desktop_->SaveExportFile(this, ProposedExportName());
    if (!choice) return;
    Guarded([&] { ExportToFile(*dm_, choice->FilterIndex, LocalPath(choice->FileName)); }, choice->FileName);
}

bool TFrmMain::LocateGoogleEarth() {
    std::vector<QString> candidates{FromBytes(dm_->Settings.GoogleEarthPath)};
    for (const char* path : GoogleEarthPaths) candidates.emplace_back(path);
    for (const QString& path : candidates)
        if (!path.isEmpty() && FileExists(path)) return true;
    const QString picked = desktop_->OpenGoogleEarth(this);
    if (picked.isEmpty()) return true;  // cancelled: go on without it
    if (!FileExists(picked)) return false;
    dm_->Settings.GoogleEarthPath = ToBytes(picked);
    if (dm_->SettingsStore) dm_->SettingsStore->WriteGoogleEarthPath(dm_->Settings.GoogleEarthPath);
    return true;
}

void TFrmMain::ButtonKMZClick() {
    if (!HasPoints() || kmzWorker_) return;
    bool go = false;
    Guarded([&] { go = LocateGoogleEarth(); });
    if (!go) return;
    const QString archive = desktop_->SaveKmzFile(this, QString::fromLatin1(TdmVelmora::ApplicationTitle));
    if (archive.isEmpty()) return;

    TKmzJob job;
    job.Archive = LocalPath(archive);
    job.Title = TdmVelmora::ApplicationTitle;
    job.RecordInterval = TryStrToInt(ToBytes(ComboBoxRecordInterval->currentText())).value_or(1);
    job.TimeZoneDifferent = TryStrToInt(ToBytes(ComboBoxTimeZone->currentText())).value_or(0);
    if (KmzIconAddress) job.IconAddress = KmzIconAddress();

    kmzWorker_ = new TKmzWorker(*dm_, std::move(job), this);
    connect(kmzWorker_, &QThread::finished, this, &TFrmMain::KmzWorkerFinished);
    TKmzProgressDialog progress(*kmzWorker_, static_cast<int>(dm_->CDSVelmora.ViewCount()), this);
    progress.Run();
    // The dialog may close before the worker returns (packing, or Cancel).
    // Until then the window takes no input: the worker still uses the table.
    if (kmzWorker_ && !kmzWorker_->isFinished()) {
        setEnabled(false);
        QApplication::setOverrideCursor(Qt::BusyCursor);
        kmzWaiting_ = true;
    }
}

void TFrmMain::KmzWorkerFinished() {
    TKmzWorker* worker = kmzWorker_;
    kmzWorker_ = nullptr;
    worker->WaitForEnd();
    if (kmzWaiting_) {
        kmzWaiting_ = false;
        QApplication::restoreOverrideCursor();
        setEnabled(true);
    }
    const QString archive = QFile::decodeName(worker->Job().Archive.string().c_str());
    if (worker->Error()) {
        desktop_->Error(this, FromBytes(*worker->Error()));
    } else {
        // The package holds the other points; say which were left out.
        if (!worker->Warning().empty()) desktop_->Notice(this, windowTitle(), FromBytes(worker->Warning()));
        desktop_->OpenDocument(archive);
    }
    worker->deleteLater();
    emit KmzExportFinished();
}

}  // namespace trelvix::ui
