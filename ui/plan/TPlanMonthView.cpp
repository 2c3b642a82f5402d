/*
 * Draws a six-week month calendar from its own copy of plan entries and turns clicks and tooltip
 * events into signals. All geometry flows from GridRect through DayRect, which painting, hit
 * testing and entry lines all use. Changing the header, day-name or week-column sizes therefore
 * moves everything together. An entry stands on each day from its start to its end. A cell shows
 * as many entries as Room allows, at most MaxItemsPerDay. paintEvent, DayItems, MoreText and the
 * double-click test make the same cut, so clicks land on what was drawn. Navigation buttons and
 * clicks go through SetCurrentDate.
 */
#include "ui/plan/TPlanMonthView.h"
#include "core/app/DateTime.h"
#include "core/plan/PlanDistance.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace trelvix::ui {
namespace {

// resizeEvent gives this strip to the navigation buttons and the title; the grid starts below it
// and the day-name row.
constexpr int HeaderHeight = 34;
constexpr int DayNamesHeight = 20;
constexpr int WeekColumnWidth = 30;
constexpr int Weeks = 6;
// ItemRect uses the same offset as paintEvent, so both must change together.
constexpr int ItemsTop = 15;  // the first entry's line, below the day's number

// Only the date parts are kept, so an entry's time of day never moves it to another cell.
QDate ToQDate(TDateTime value) {
    const TDateTimeParts p = DecodeDateTime(value);
    return QDate(p.year, p.month, p.day);
}

// A stored 0x00BBGGRR colour.
QColor ItemColor(uint32_t color) { return QColor(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF); }

}  // namespace

TPlanMonthView::TPlanMonthView(QWidget* parent) : QWidget(parent), current_(QDate::currentDate()) {
    setObjectName("DBPlannerMonthView1");
    setMouseTracking(true);
    setMinimumSize(300, 250);
    icons_ = MakePlanIcons();
    header_ = new QWidget(this);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(4, 2, 4, 2);
    // Each button shifts current_ by whole months; QDate::addMonths clamps the day to the target
    // month, so 31 January plus one month lands on the last day of February.
    auto button = [this, row](const char* name, const char* text, const char* hint, int months) {
        auto* b = new QToolButton(header_);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, months] { SetCurrentDate(current_.addMonths(months)); });
        row->addWidget(b);
        return b;
    };
    PreviousYear = button("PreviousYear", "<<", "Previous Year", -12);
    PreviousMonth = button("PreviousMonth", "<", "Previous Month", -1);
    title_ = new QLabel(header_);
    title_->setAlignment(Qt::AlignCenter);
    QFont f = title_->font();
    f.setBold(true);
    f.setPixelSize(15);
    title_->setFont(f);
    row->addWidget(title_, 1);
    NextMonth = button("NextMonth", ">", "Next Month", 1);
    NextYear = button("NextYear", ">>", "Next Year", 12);
    UpdateTitle();
}

void TPlanMonthView::SetItems(const std::vector<TPlanEntry>& rows) {
    items_ = rows;
    update();
}

void TPlanMonthView::SetCurrentDate(QDate date) {
    // An invalid or unchanged date returns before the repaint, so DateChanged fires only on a real
    // change.
    if (!date.isValid() || date == current_) return;
    current_ = date;
    UpdateTitle();
    update();
    emit DateChanged(current_);
}

void TPlanMonthView::UpdateTitle() {
    // The calendar's date format is dd/mm/yyyy; the month name follows the system's locale.
    title_->setText(QLocale::system().standaloneMonthName(current_.month()) + " " + QString::number(current_.year()) +
                    "   (" + current_.toString("dd/MM/yyyy") + ")");
}

// Only the header needs placing; the grid is recomputed from width() and height() on every paint
// and hit test.
void TPlanMonthView::resizeEvent(QResizeEvent*) { header_->setGeometry(0, 0, width(), HeaderHeight); }

QRect TPlanMonthView::GridRect() const {
    // The -1 keeps the right and bottom border lines of the last cells inside the widget.
    return QRect(WeekColumnWidth, HeaderHeight + DayNamesHeight, width() - WeekColumnWidth - 1,
                 height() - HeaderHeight - DayNamesHeight - 1);
}

QDate TPlanMonthView::FirstShownDay() const {
    const QDate first(current_.year(), current_.month(), 1);
    const int firstWeekday = QLocale::system().firstDayOfWeek();
    // Steps back to the locale's first weekday; for a month starting on a Wednesday (3), a Monday
    // start gives (3-1+7)%7 = 2 days back, and a Sunday start (7) gives (3-7+7)%7 = 3 days back.
    return first.addDays(-((first.dayOfWeek() - firstWeekday + 7) % 7));
}

QRect TPlanMonthView::DayRect(QDate day) const {
    const qint64 index = FirstShownDay().daysTo(day);
    if (index < 0 || index >= 7 * Weeks) return {};
    const QRect grid = GridRect();
    const int col = static_cast<int>(index % 7), row = static_cast<int>(index / 7);
    // Edges come from integer division of the whole grid width, so neighbouring cells share an
    // edge and widths differ by at most a pixel; with a grid 700 wide at x 30, column 0 spans 30
    // to 130.
    const int x0 = grid.left() + grid.width() * col / 7, x1 = grid.left() + grid.width() * (col + 1) / 7;
    const int y0 = grid.top() + grid.height() * row / Weeks, y1 = grid.top() + grid.height() * (row + 1) / Weeks;
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

QDate TPlanMonthView::DayAt(QPoint pos) const {
    const QRect grid = GridRect();
    if (!grid.contains(pos)) return {};
    // A plain scan of the 42 cells; a point on the grid's rim between cell edges can still match
    // no day.
    for (int i = 0; i < 7 * Weeks; ++i) {
        const QDate day = FirstShownDay().addDays(i);
        if (DayRect(day).contains(pos)) return day;
    }
    return {};
}

std::vector<const TPlanEntry*> TPlanMonthView::AllDayItems(QDate day) const {
    std::vector<const TPlanEntry*> items;
    for (const TPlanEntry& e : items_) {
        // An entry stands on every day it covers; one ending at 00:00 not on that day.
        const QDate first = ToQDate(e.StartTime);
        QDate last = ToQDate(e.EndTime);
        // A whole-number EndTime is midnight, so an entry from 10 May 18:00 to 11 May 00:00 shows
        // only on 10 May; the last > first test keeps a same-day entry ending at midnight on its
        // day.
        if (last > first && e.EndTime == std::floor(e.EndTime)) last = last.addDays(-1);
        if (day >= first && day <= last) items.push_back(&e);
    }
    return items;
}

int TPlanMonthView::LineHeight() const {
    // The cell height minus 16 is shared among five lines, never under 12 pixels; a 76-pixel cell
    // gives (76-16)/5 = 12. The first row's cell is used for every row.
    return std::max(12, (DayRect(FirstShownDay()).height() - 16) / static_cast<int>(MaxItemsPerDay));
}

size_t TPlanMonthView::Room(QDate day) const {
    // The lines below the day's number that the cell holds whole.
    const QRect cell = DayRect(day);
    size_t room = 0;
    // Counts the lines whose 12-pixel text fits above the cell bottom; a cell at top 54, height 76
    // (bottom 129) with 12-pixel lines fits y 69, 81, 93, 105 and 117, so five.
    for (int y = cell.top() + ItemsTop; y + 12 <= cell.bottom() && room < MaxItemsPerDay; y += LineHeight()) ++room;
    return room;
}

std::vector<const TPlanEntry*> TPlanMonthView::DayItems(QDate day) const {
    std::vector<const TPlanEntry*> items = AllDayItems(day);
    // Keeps the first entries in file order, the same ones paintEvent draws.
    items.resize(std::min(items.size(), Room(day)));
    return items;
}

QString TPlanMonthView::MoreText(QDate day) const { return MoreMark(AllDayItems(day).size(), Room(day)); }

QString TPlanMonthView::MoreMark(size_t items, size_t room) {
    // Seven entries with room for five give "+2 more".
    return items > room ? QString("+%1 more").arg(items - room) : QString();
}

QString TPlanMonthView::HintOf(QDate day) const {
    // DateHint may be unset. Windows line breaks are turned into plain ones so the tooltip shows
    // no stray characters.
    QString hint = DateHint ? DateHint(day) : QString();
    hint.replace("\r\n", "\n");
    // When no entry is hidden, the caller's hint is returned unchanged, even if it is empty.
    if (MoreText(day).isEmpty()) return hint;
    // The day's figures list the entries that start on it; a cell that hides
    // entries also names those that began on an earlier day, so the hint
    // shows every entry of the cell.
    QStringList earlier;
    for (const TPlanEntry* e : AllDayItems(day))
        if (ToQDate(e->StartTime) < day)
            earlier << QString::fromStdString(e->Subject) + " (since " + ToQDate(e->StartTime).toString("yyyy/MM/dd") + ")";
    if (earlier.isEmpty()) return hint;
    // A blank line separates the caller's text from the list of earlier entries.
    return hint.isEmpty() ? earlier.join("\n") : hint + "\n\n" + earlier.join("\n");
}

void TPlanMonthView::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.fillRect(rect(), Qt::white);
    const QLocale locale = QLocale::system();
    const QDate first = FirstShownDay();
    QFont small = font();
    small.setPixelSize(11);
    g.setFont(small);

    // Day names above the columns, "Wk" above the week numbers.
    g.setPen(QColor(0x42, 0x45, 0x52));
    g.drawText(QRect(0, HeaderHeight, WeekColumnWidth, DayNamesHeight), Qt::AlignCenter, "Wk");
    // Day names are read from the first row, so they follow the locale's first weekday.
    for (int c = 0; c < 7; ++c) {
        const QRect cell = DayRect(first.addDays(c));
        g.drawText(QRect(cell.left(), HeaderHeight, cell.width(), DayNamesHeight), Qt::AlignCenter,
                   locale.dayName(first.addDays(c).dayOfWeek(), QLocale::ShortFormat));
    }
    const QDate today = QDate::currentDate();
    const int lineHeight = LineHeight();
    for (int i = 0; i < 7 * Weeks; ++i) {
        const QDate day = first.addDays(i);
        const QRect cell = DayRect(day);
        if (i % 7 == 0) {
            g.setPen(QColor(0x80, 0x80, 0x80));
            // Each row is labelled with the week number of its first shown day.
            g.drawText(QRect(0, cell.top(), WeekColumnWidth, cell.height()), Qt::AlignHCenter | Qt::AlignTop,
                       QString::number(day.weekNumber()));
        }
        const bool inMonth = day.month() == current_.month();
        QColor fill = inMonth ? Qt::white : QColor(0xF2, 0xF2, 0xF2);
        // The selected day's blue overrides the grey of days outside the month; today gets its
        // orange frame on top of either.
        if (day == current_) fill = QColor(0xDD, 0xEB, 0xFA);
        g.fillRect(cell, fill);
        g.setPen(QColor(0xC8, 0xC8, 0xC8));
        g.drawRect(cell.adjusted(0, 0, -1, -1));
        if (day == today) {
            g.setPen(QPen(QColor(0xE0, 0x80, 0x00), 2));
            g.drawRect(cell.adjusted(1, 1, -2, -2));
        }
        g.setPen(inMonth ? QColor(0x20, 0x20, 0x20) : QColor(0xA0, 0xA0, 0xA0));
        g.drawText(cell.adjusted(3, 1, -3, 0), Qt::AlignRight | Qt::AlignTop, QString::number(day.day()));
        std::vector<const TPlanEntry*> items = AllDayItems(day);
        const size_t room = Room(day);
        // Entries the cell has no room for are counted on the number's line.
        if (const QString more = MoreMark(items.size(), room); !more.isEmpty()) {
            g.setPen(QColor(0x42, 0x45, 0x52));
            g.drawText(cell.adjusted(3, 1, -3, 0), Qt::AlignLeft | Qt::AlignTop, more);
        }
        items.resize(std::min(items.size(), room));
        int y = cell.top() + ItemsTop;
        for (const TPlanEntry* e : items) {
            // A Mode outside the icon array draws no icon, but the text keeps its 20-pixel indent.
            if (e->Mode >= 0 && e->Mode < static_cast<int>(icons_.size()))
                g.drawPixmap(cell.left() + 2, y + (lineHeight - 16) / 2, icons_[e->Mode]);
            g.setPen(ItemColor(e->Color));
            const QString text = ItemText(*e);
            g.drawText(QRect(cell.left() + 20, y, cell.width() - 22, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       g.fontMetrics().elidedText(text, Qt::ElideRight, cell.width() - 22));
            y += lineHeight;
        }
    }
}

QRect TPlanMonthView::ItemRect(QDate day, size_t index) const {
    const QRect cell = DayRect(day);
    if (cell.isEmpty()) return {};
    // Mirrors paintEvent's line layout, from cell top plus ItemsTop at LineHeight steps, 2 pixels
    // in from each side.
    return QRect(cell.left() + 2, cell.top() + ItemsTop + static_cast<int>(index) * LineHeight(), cell.width() - 4,
                 LineHeight());
}

QString TPlanMonthView::ItemText(const TPlanEntry& e) {
    // The caption, its distance, then the item's text (NOTES) as far as the cell allows.
    QString text = QString::fromStdString(e.Subject);
    // The distance is added only when positive, and the notes only when present, each after a
    // middle dot.
    if (e.Distance > 0) text += " \u00B7 " + QString::fromStdString(DistanceText(e.Distance, e.MUnit, 2));
    if (!e.Notes.empty()) text += " \u00B7 " + QString::fromStdString(e.Notes);
    return text;
}

void TPlanMonthView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QDate day = DayAt(at);
    // The day is checked first, so a double click outside the grid or with another button does
    // nothing.
    if (!day.isValid() || event->button() != Qt::LeftButton) return;
    const std::vector<const TPlanEntry*> items = DayItems(day);
    for (size_t i = 0; i < items.size(); ++i)
        if (ItemRect(day, i).contains(at)) return emit EditRequested(items[i]->OID);
    // Any other point in the cell, including the number line and unused lines, asks for a new
    // entry on that day.
    emit AddRequested(day);
}

void TPlanMonthView::mousePressEvent(QMouseEvent* event) {
    const QDate day = DayAt(event->position().toPoint());
    if (!day.isValid() || event->button() != Qt::LeftButton) return;
    // DaySelected is emitted even when the day was already current, while DateChanged comes only
    // from SetCurrentDate on a change.
    SetCurrentDate(day);
    emit DaySelected(day);
}

bool TPlanMonthView::event(QEvent* event) {
    // Tooltips are handled entirely here, and true is returned so QWidget adds none of its own.
    // Passing the day's cell rectangle makes Qt hide the tip once the pointer leaves that cell.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QDate day = DayAt(help->pos());
        const QString hint = day.isValid() ? HintOf(day) : QString();
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, this, DayRect(day));
        return true;
    }
    return QWidget::event(event);
}

}  // namespace trelvix::ui
