/*
 * Runs a modal picker that lists the time zones matching a search and shows the selected one's
 * offset now. Fill rebuilds the list from ZoneChoices on every text change. Each item shows
 * ZoneChoiceText but keeps the zone's own name in Qt::UserRole. Chosen parses that stored name
 * back into a TTimeZone, and ShowChosen refreshes the label and the OK button from it. Choose
 * builds the dialog, runs it, and reads Chosen only after an accept.
 */
#include "ui/common/TTimeZoneDialog.h"

#include "ui/common/Text8Bit.h"
#include "core/app/ZoneChoices.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <ctime>

namespace trelvix::ui {

TTimeZoneDialog::TTimeZoneDialog(const TTimeZone& current, QWidget* parent) : QDialog(parent) {
    setObjectName("TimeZoneDialog");
    setWindowTitle("Time zone");
    setModal(true);
    auto* column = new QVBoxLayout(this);
    auto* caption = new QLabel("&Search (a place, a zone name or an offset such as +05:30):", this);
    EditSearch = new QLineEdit(this);
    EditSearch->setObjectName("EditZoneSearch");
    EditSearch->setClearButtonEnabled(true);
    caption->setBuddy(EditSearch);
    ListZones = new QListWidget(this);
    ListZones->setObjectName("ListZones");
    LabelChosen = new QLabel(this);
    LabelChosen->setObjectName("LabelChosenZone");
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setDefault(true);  // Enter in the search box takes the selection
    column->addWidget(caption);
    column->addWidget(EditSearch);
    column->addWidget(ListZones, 1);
    column->addWidget(LabelChosen);
    column->addWidget(Buttons);
    resize(420, 480);

    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(EditSearch, &QLineEdit::textChanged, this, &TTimeZoneDialog::Fill);
    connect(ListZones, &QListWidget::currentRowChanged, this, &TTimeZoneDialog::ShowChosen);
    connect(ListZones, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    EditSearch->installEventFilter(this);

    // The list is filled with an empty search first so that the current zone's display text can be
    // looked up. If no item matches that text exactly, the row Fill picked stays selected.
    Fill({});
    const QList<QListWidgetItem*> here = ListZones->findItems(FromBytes(ZoneChoiceText(current.Name())), Qt::MatchExactly);
    if (!here.isEmpty()) {
        ListZones->setCurrentItem(here.front());
        ListZones->scrollToItem(here.front(), QAbstractItemView::PositionAtCenter);
    }
    EditSearch->setFocus();
}

void TTimeZoneDialog::Fill(const QString& search) {
    ListZones->clear();
    for (const std::string& name : ZoneChoices(ToBytes(search))) {
        auto* item = new QListWidgetItem(FromBytes(ZoneChoiceText(name)), ListZones);
        // The display text is only for the eye; Chosen reads the zone from this stored name.
        item->setData(Qt::UserRole, FromBytes(name));
    }
    // Row -1 on an empty list leaves nothing selected, so OK is disabled. ShowChosen is also
    // called directly because the current row may not change, and then no signal arrives.
    ListZones->setCurrentRow(ListZones->count() > 0 ? 0 : -1);
    ShowChosen();
}

std::optional<TTimeZone> TTimeZoneDialog::Chosen() const {
    const QListWidgetItem* item = ListZones->currentItem();
    if (!item) return std::nullopt;
    // The result is whatever Parse gives for the stored name, so a name it rejects leaves the
    // dialog with no zone.
    return TTimeZone::Parse(ToBytes(item->data(Qt::UserRole).toString()));
}

void TTimeZoneDialog::ShowChosen() {
    const std::optional<TTimeZone> zone = Chosen();
    // The label is worked out for this moment, so a zone with daylight saving shows the offset in
    // force today.
    LabelChosen->setText(zone ? "Now " + FromBytes(zone->Label(std::time(nullptr))) : QString("No zone matches"));
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(zone.has_value());
}

bool TTimeZoneDialog::eventFilter(QObject* watched, QEvent* event) {
    // The list's own keys reach it from the search box, which keeps the focus.
    if (watched == EditSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            // A fresh event goes to the list so it moves its selection itself. Returning true
            // keeps the line edit from also handling Up, Down or Page keys.
            QKeyEvent copy(QEvent::KeyPress, key, static_cast<QKeyEvent*>(event)->modifiers());
            QCoreApplication::sendEvent(ListZones, &copy);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<TTimeZone> TTimeZoneDialog::Choose(const TTimeZone& current, QWidget* parent) {
    TTimeZoneDialog dialog(current, parent);
    // Cancel, Escape or closing the window all give nullopt. A double-click accepts through the
    // same path.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Chosen();
}

}  // namespace trelvix::ui
