#pragma once
// The training entry dialog FrmPlanEntry, opened from the plan window's
// month view: a training's day and start, kind, distance with its unit,
// moving time, energy, subject and notes. OK reads the fields with the
// checks `trelvix-tool plan import` makes on a CSV row; a refused field is
// named in the dialog, which stays open with what the user typed. An entry
// being edited can be deleted from here too. The dialog writes nothing
// itself: Save and Delete are the plan window's.
#include "core/plan/TPlanEntry.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace trelvix::ui {

class TFrmPlanEntry : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPlanEntry(QWidget* parent = nullptr);

    // A new entry on `day`, or an existing one (its OID kept for the save).
    void NewEntry(QDate day);
    void EditEntry(const TPlanEntry& entry);
    bool Editing() const { return editing_.has_value(); }

    // The checked entry from the fields; nullopt with the reason shown in
    // LabelProblem when a field is refused.
    std::optional<TPlanEntry> CheckedEntry();

    // Writes the entry (true when it is in the file); Delete removes the
    // edited one. A false answer keeps the dialog open.
    std::function<bool(const TPlanEntry&)> Save;
    std::function<bool(const TPlanEntry&)> Delete;

    QLineEdit *EditSubject = nullptr, *EditDistance = nullptr, *EditEnergy = nullptr, *EditNotes = nullptr;
    QDateEdit* DateEditDay = nullptr;
    QTimeEdit *TimeEditStart = nullptr, *TimeEditMoving = nullptr;
    QComboBox *ComboBoxKind = nullptr, *ComboBoxDistanceUnit = nullptr;
    QLabel* LabelProblem = nullptr;
    QPushButton *ButtonOK = nullptr, *ButtonCancel = nullptr, *ButtonDelete = nullptr;

private:
    void OkClick();
    void DeleteClick();
    void SelectKind(int mode);

    std::optional<TPlanEntry> editing_;
};

}  // namespace trelvix::ui
