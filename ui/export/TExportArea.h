#pragma once
// The export area of the main window: "Save file" (the export driver's
// dialog) and "Convert to KMZ" (the archive's name, the progress dialog and
// the worker, then the offer to open the archive with the desktop's program).
// The status bar says what was saved. Owned by the main window (a child
// object), which hands it only what TExportAreaHost names.
#include "ui/common/TAreaHost.h"
#include "core/datamodule/TDataModuleFace.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QComboBox;
class QToolButton;
class QWidget;

namespace trelvix {
class TJourneyNode;
}

namespace trelvix::ui {

class TDesktop;
class TKmzWorker;

// What the export area asks of the main window.
// Window: owns the area; the dialogs' parent, kept from input while the KMZ worker runs.
struct TExportAreaHost : TAreaHost {
    QToolButton *ButtonSaveFile = nullptr, *ButtonKMZ = nullptr;
    // The box the KMZ takes its record interval from.
    QComboBox* RecordInterval = nullptr;
    // The journey tree's selected node; null for none.
    std::function<const TJourneyNode*()> SelectedNode;
    // Where the KMZ placemarks fetch their icons (from the settings).
    std::function<std::string()> KmzIconAddress;
};

class TExportArea : public QObject {
    Q_OBJECT
public:
    TExportArea(TExportAreaHost host, TDataModuleFace dm);
    // A KMZ worker still running uses the data module's table: waits for it.
    ~TExportArea() override;

    void ButtonSaveFileClick();
    void ButtonKMZClick();
    // Waits for a KMZ worker still running (before the data module goes).
    void WaitForWorker();

signals:
    // The KMZ worker returned and its finish handler ran.
    void KmzExportFinished();

private:
    bool HasPoints() const;
    QString ProposedExportName() const;
    void KmzWorkerFinished();
    // Runs a handler; an error reaches the user with the file it concerns.
    void Guarded(const std::function<void()>& handler, const QString& file = {});

    TExportAreaHost host_;
    TDataModuleFace dm_;
    TKmzWorker* kmzWorker_ = nullptr;
    bool kmzWaiting_ = false;
};

}  // namespace trelvix::ui
