#pragma once
// The month calendar DBPlannerMonthView1: six weeks of day cells with a week
// number column "Wk", each day showing at most five plan entries (icon and
// subject in the entry's colour). Read-only: it shows the rows it is given
// and offers no way to change them. Pointing at a day asks DateHint for the
// hint text; clicking a day selects it.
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
    static constexpr int MaxItemsPerDay = 5;

    explicit TPlanMonthView(QWidget* parent = nullptr);

    // The rows of the plan (tblLogPlan); copied, as the view keeps its own.
    void SetItems(const std::vector<TPlanEntry>& rows);
    const std::vector<TPlanEntry>& Items() const { return items_; }
    QDate CurrentDate() const { return current_; }
    void SetCurrentDate(QDate date);  // emits DateChanged when it changes

    // Where a day's cell is, in the view's coordinates; empty when the day
    // is not in the six weeks shown.
    QRect DayRect(QDate day) const;
    // The entries drawn in a day's cell, in file order, at most five.
    std::vector<const TPlanEntry*> DayItems(QDate day) const;
    QDate FirstShownDay() const;

    // The date hint: the text for the day under the pointer ("" = none).
    std::function<QString(QDate)> DateHint;

    QToolButton *PreviousYear = nullptr, *PreviousMonth = nullptr, *NextMonth = nullptr, *NextYear = nullptr;

signals:
    void DateChanged(QDate date);
    void DaySelected(QDate date);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect GridRect() const;
    QDate DayAt(QPoint pos) const;
    void UpdateTitle();

    std::vector<TPlanEntry> items_;
    QDate current_;
    TPlanIcons icons_;
    QLabel* title_ = nullptr;
    QWidget* header_ = nullptr;
};

}  // namespace trelvix::ui
