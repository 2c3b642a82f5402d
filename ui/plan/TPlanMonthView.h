#pragma once
// The month calendar DBPlannerMonthView1: six weeks of day cells with a week
// number column "Wk", each day showing at most five plan entries (icon and
// subject in the entry's colour) and "+N more" for those it has no room for.
// It shows the rows it is given; a double click asks for a change: on an
// entry's line to edit that entry, elsewhere in a day to add one there.
// Pointing at a day asks DateHint for the hint text, which lists every entry
// of a cell that hides some; clicking a day selects it.
#include "core/plan/TPlanEntry.h"
#include "ui/plan/TPlanIcons.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QToolButton;

namespace trelvix::ui {

class TPlanMonthView : public QWidget {
    Q_OBJECT
public:
    static constexpr size_t MaxItemsPerDay = 5;

    explicit TPlanMonthView(QWidget* parent = nullptr);

    // The rows of the plan (tblLogPlan); copied, as the view keeps its own.
    void SetItems(const std::vector<TPlanEntry>& rows);
    const std::vector<TPlanEntry>& Items() const { return items_; }
    QDate CurrentDate() const { return current_; }
    void SetCurrentDate(QDate date);  // emits DateChanged when it changes

    // Where a day's cell is, in the view's coordinates; empty when the day
    // is not in the six weeks shown.
    QRect DayRect(QDate day) const;
    // Every entry that stands on a day (from its start to its end), in file order.
    std::vector<const TPlanEntry*> AllDayItems(QDate day) const;
    // The entries drawn in a day's cell: the first of them, as many as the
    // cell has room for, at most five.
    std::vector<const TPlanEntry*> DayItems(QDate day) const;
    // The mark a day's cell shows for the entries it has no room for,
    // "+N more"; empty when every entry is drawn.
    QString MoreText(QDate day) const;
    QDate FirstShownDay() const;
    // The line of a day's cell the index-th entry drawn there stands on.
    QRect ItemRect(QDate day, size_t index) const;
    // The text an entry's line shows: its subject, its distance with the
    // unit, its notes.
    static QString ItemText(const TPlanEntry& entry);

    // The date hint: the text for the day under the pointer ("" = none).
    std::function<QString(QDate)> DateHint;

    QToolButton *PreviousYear = nullptr, *PreviousMonth = nullptr, *NextMonth = nullptr, *NextYear = nullptr;

signals:
    void DateChanged(QDate date);
    void DaySelected(QDate date);
    // A double click on a day away from its entries, or on an entry's line.
    void AddRequested(QDate day);
    void EditRequested(int64_t oid);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect GridRect() const;
    int LineHeight() const;
    size_t Room(QDate day) const;  // the entries a day's cell has room for
    static QString MoreMark(size_t items, size_t room);
    QString HintOf(QDate day) const;
    QDate DayAt(QPoint pos) const;
    void UpdateTitle();

    std::vector<TPlanEntry> items_;
    QDate current_;
    TPlanIcons icons_;
    QLabel* title_ = nullptr;
    QWidget* header_ = nullptr;
};

}  // namespace trelvix::ui
