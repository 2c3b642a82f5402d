#pragma once
// The physical profile dialog frmPhysical: body weight, gender, age and
// bike weight of the plan file's profile row. It edits through the plan
// data module and keeps nothing of its own: Post saves (the module's check
// refuses values a person cannot have silently and the fields show the
// stored values again; each field's hint names its range; a save closes the
// dialog), closing discards unsaved changes.
//
// The plan file must be open while it shows: the plan window's "Physical
// Setting" button opens it so; the download's first-download question uses
// ExecuteWithPlanOpen, which opens the file just for the dialog.
#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace trelvix {
class TdmSta;
}

namespace trelvix::ui {

class TfrmPhysical : public QDialog {
    Q_OBJECT
public:
    TfrmPhysical(TdmSta& dm, QWidget* parent = nullptr);

    // Shows the dialog modally on the open plan file; returns when it closes.
    void ShowModal();
    // Opens the plan file, shows the dialog modally and closes the file again
    // (also when the dialog fails). A file that cannot be opened throws
    // ETrelvixError naming it, before anything shows.
    void ExecuteWithPlanOpen();

    // Where a failure to save is reported (the application's error box).
    std::function<void(const QString&)> ShowError;
    // The window the dialog centres on when it shows (the main window).
    QWidget* CentreOn = nullptr;

    bool Editing() const { return editing_; }

    QLineEdit *edtBodyWeight = nullptr, *edtAge = nullptr, *edtBikeWeight = nullptr;
    QComboBox* cbbGender = nullptr;
    QToolButton* btnPost = nullptr;

    // ---- handlers
    void FormShow();
    void cbbGenderChange(int index);
    void PostClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void ShowStored();
    void SetEditing(bool on);
    void CancelEdit();

    TdmSta& dm_;
    bool editing_ = false;
    bool filling_ = false;
};

}  // namespace trelvix::ui
