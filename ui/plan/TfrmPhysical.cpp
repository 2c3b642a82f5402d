/*
 * Builds the modal physical profile dialog and moves the profile between its fields and the plan
 * data module, dm_. On each show, FormShow clears the editing state and ShowStored fills the
 * fields from dm_.tblPhysical(). The first user edit turns editing_ on and enables Post. PostClick
 * parses the fields into a copy of the stored profile and hands it to dm_.PostPhysical. A refusal,
 * or closing the dialog by any route while edits are pending, puts the stored values back.
 */
#include "ui/plan/TfrmPhysical.h"
#include "core/plan/TdmSta.h"
#include "core/app/NumberFormat.h"
#include "core/app/TrelvixError.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QToolButton>

namespace trelvix::ui {

TfrmPhysical::TfrmPhysical(TdmSta& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName("frmPhysical");
    setWindowTitle("Physical");
    setModal(true);
    setFixedSize(340, 158);
    QFont f("MS Sans Serif");
    f.setPointSize(8);
    setFont(f);

    auto row = [this](int y, const char* caption) {
        auto* label = new QLabel(caption, this);
        label->setGeometry(16, y, 100, 21);
    };
    // Each field's hint names the values Post accepts.
    auto edit = [this](int y, const char* name, double min, double max) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setToolTip(QString::fromStdString("From " + FloatToStr(min) + " to " + FloatToStr(max)));
        e->setGeometry(120, y, 60, 21);
        // textEdited fires only on typing, not on setText, so ShowStored's own filling never
        // enables Post.
        connect(e, &QLineEdit::textEdited, this, [this] { SetEditing(true); });
        return e;
    };
    row(16, "Body Weight");
    using L = TPhysicalLimits;
    edtBodyWeight = edit(16, "edtBodyWeight", L::MinBodyWeight, L::MaxBodyWeight);
    row(48, "Gender");
    cbbGender = new QComboBox(this);
    cbbGender->setObjectName("cbbGender");
    cbbGender->addItems({"Female", "Male"});
    cbbGender->setGeometry(120, 48, 60, 21);
    // activated fires only on a user's choice, not on setCurrentIndex, so filling the combo marks
    // no edit.
    connect(cbbGender, &QComboBox::activated, this, &TfrmPhysical::cbbGenderChange);
    row(80, "Age");
    edtAge = edit(80, "edtAge", L::MinAge, L::MaxAge);
    row(112, "Bike Weight");
    edtBikeWeight = edit(112, "edtBikeWeight", L::MinBikeWeight, L::MaxBikeWeight);
    // The navigator beside rows 3 and 4 shows only its Post button.
    btnPost = new QToolButton(this);
    btnPost->setObjectName("btnPost");
    btnPost->setText("\u2714");
    btnPost->setToolTip("Post");
    btnPost->setGeometry(200, 90, 40, 30);
    btnPost->setEnabled(false);
    connect(btnPost, &QToolButton::clicked, this, &TfrmPhysical::PostClick);
    setTabOrder(edtBodyWeight, cbbGender);
    setTabOrder(cbbGender, edtAge);
    setTabOrder(edtAge, edtBikeWeight);

    // tblPhysicalAfterPost: a saved profile closes the dialog.
    dm_.tblPhysicalAfterPost = [this] {
        // A post that arrives while the dialog is hidden leaves the dialog alone.
        if (isVisible()) accept();
    };
    ShowError = [this](const QString& text) {
        QMessageBox::critical(this, "Trelvix", text);
    };
}

void TfrmPhysical::ShowModal() { exec(); }

void TfrmPhysical::ExecuteWithPlanOpen() {
    dm_.OpenLogPlan();
    try {
        exec();
    } catch (...) {
        // The file is closed on both exits, but only after OpenLogPlan succeeded; a throwing open
        // reaches the caller with nothing to close.
        dm_.CloseLogPlan();
        throw;
    }
    dm_.CloseLogPlan();
}

void TfrmPhysical::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centres the frame's middle on CentreOn's frame middle before the fields are filled.
    if (CentreOn) move(CentreOn->frameGeometry().center() - rect().center());
    FormShow();
}

void TfrmPhysical::FormShow() {
    setFixedWidth(340);
    SetEditing(false);
    ShowStored();
}

void TfrmPhysical::ShowStored() {
    // Any SetEditing call made during the fill is ignored while this flag is set.
    filling_ = true;
    const TPhysicalProfile& p = dm_.tblPhysical();
    edtBodyWeight->setText(QString::fromStdString(FloatToStr(p.BodyWeight)));
    edtAge->setText(QString::number(p.Age));
    edtBikeWeight->setText(QString::fromStdString(FloatToStr(p.BikeWeight)));
    // Any other GENDER leaves no entry selected.
    cbbGender->setCurrentIndex(p.Gender == 0 || p.Gender == 1 ? p.Gender : -1);
    filling_ = false;
}

void TfrmPhysical::SetEditing(bool on) {
    if (filling_) return;
    editing_ = on;
    btnPost->setEnabled(on);
}

void TfrmPhysical::cbbGenderChange(int) { SetEditing(true); }

void TfrmPhysical::CancelEdit() {
    SetEditing(false);
    ShowStored();
}

void TfrmPhysical::PostClick() {
    if (!editing_) return;
    const std::optional<double> body = TryStrToFloat(edtBodyWeight->text().toStdString());
    // Only the age text is trimmed; both weight texts reach the parser as typed.
    const std::optional<int32_t> age = TryStrToInt(edtAge->text().trimmed().toStdString());
    const std::optional<double> bike = TryStrToFloat(edtBikeWeight->text().toStdString());
    TPhysicalProfile edited = dm_.tblPhysical();
    // With no entry selected, the stored gender is kept rather than posted as -1.
    edited.Gender = cbbGender->currentIndex() >= 0 ? cbbGender->currentIndex() : edited.Gender;
    // Text that is no number counts as a value out of range: refused like one.
    edited.BodyWeight = body.value_or(0);
    edited.Age = age.value_or(0);
    edited.BikeWeight = bike.value_or(0);
    try {
        // On ETrelvixError, editing_ stays on and Post stays enabled, so the entered values can be
        // corrected and posted again; any other exception propagates.
        if (!dm_.PostPhysical(edited)) CancelEdit();  // refused silently, stored values back
        else SetEditing(false);
    } catch (const ETrelvixError& e) {
        ShowError(QString::fromStdString(e.FullMessage()));
    }
}

void TfrmPhysical::closeEvent(QCloseEvent* event) {
    if (editing_) CancelEdit();
    QDialog::closeEvent(event);
}

void TfrmPhysical::done(int result) {
    // Closing without a save discards the changes.
    if (editing_) CancelEdit();
    QDialog::done(result);
}

}  // namespace trelvix::ui
