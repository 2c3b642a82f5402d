#pragma once
// The time zone dialog: a search box over the zones (fixed offsets in
// quarter hours, then tzdata's IANA names), the list of those that match,
// and what the picked one's offset is now. Typing narrows the list and
// selects its first entry; Up and Down in the search box move through the
// list; Enter or OK takes the selected zone.
#include "core/app/TimeZone.h"

#include <QDialog>

#include <optional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace trelvix::ui {

class TTimeZoneDialog : public QDialog {
    Q_OBJECT
public:
    // Opens with `current` selected.
    TTimeZoneDialog(const TTimeZone& current, QWidget* parent = nullptr);

    // The zone selected in the list; nullopt when none is.
    std::optional<TTimeZone> Chosen() const;
    // Runs the dialog: the chosen zone after OK, nullopt after Cancel.
    static std::optional<TTimeZone> Choose(const TTimeZone& current, QWidget* parent);

    QLineEdit* EditSearch = nullptr;
    QListWidget* ListZones = nullptr;
    QLabel* LabelChosen = nullptr;
    QDialogButtonBox* Buttons = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill(const QString& search);
    void ShowChosen();
};

}  // namespace trelvix::ui
