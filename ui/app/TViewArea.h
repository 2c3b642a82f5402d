#pragma once
// The view area of the main window: the progress gauge on top and the view
// panels below it, stacked. A view is shown by making its panel fill the
// area and bringing it in front of the others; a hidden panel brought to the
// front stays hidden, so the panel behind it stays in sight.
#include <QProgressBar>
#include <QWidget>

#include <vector>

namespace trelvix::ui {

class TViewArea : public QWidget {
    Q_OBJECT
public:
    explicit TViewArea(QWidget* parent = nullptr);

    QProgressBar* Gauge() const { return gauge_; }
    // Adds a panel with a layout for its one control; not yet filling the area.
    QWidget* AddPanel(const QString& name, bool visible = true);
    // Aligns the panel to fill the area (it follows every resize from now on).
    void Fill(QWidget* panel);
    // Fill, then in front of the others.
    void BringToFront(QWidget* panel);
    // The panel the user sees: the frontmost visible one; nullptr if none.
    QWidget* FrontPanel() const;

signals:
    // A panel was brought to the front (it may be a hidden one).
    void BroughtToFront(QWidget* panel);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect PanelRect() const;

    QProgressBar* gauge_;
    std::vector<QWidget*> panels_;
    std::vector<QWidget*> filled_;
};

}  // namespace trelvix::ui
