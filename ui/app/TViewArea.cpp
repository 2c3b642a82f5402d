/*
 * Puts the 16-pixel gauge along the top and stacks panels below it. Fill lists a panel once, so
 * each later resizeEvent resets it to PanelRect. BringToFront fills, raises and signals.
 * FrontPanel walks Qt's child order backwards to find the topmost shown panel that AddPanel
 * created.
 */
#include "ui/app/TViewArea.h"

#include <QVBoxLayout>

#include <algorithm>

namespace trelvix::ui {

namespace {
constexpr int GaugeHeight = 16;
}

TViewArea::TViewArea(QWidget* parent) : QWidget(parent), gauge_(new QProgressBar(this)) {
    gauge_->setObjectName("sGauge1");
    gauge_->setFormat("%p%");
    gauge_->setTextVisible(true);
    gauge_->setRange(0, 100);
    gauge_->setValue(0);
}

QWidget* TViewArea::AddPanel(const QString& name, bool visible) {
    auto* panel = new QWidget(this);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    panel->setVisible(visible);
    panels_.push_back(panel);
    return panel;
}

// The rectangle starts below the gauge; a 10-pixel-high area gives height 0 rather than -6.
QRect TViewArea::PanelRect() const { return {0, GaugeHeight, width(), std::max(0, height() - GaugeHeight)}; }

void TViewArea::Fill(QWidget* panel) {
    // A panel filled twice stays listed once, so each resize sets its geometry once.
    if (std::find(filled_.begin(), filled_.end(), panel) == filled_.end()) filled_.push_back(panel);
    panel->setGeometry(PanelRect());
}

void TViewArea::BringToFront(QWidget* panel) {
    Fill(panel);
    panel->raise();
    emit BroughtToFront(panel);
}

QWidget* TViewArea::FrontPanel() const {
    // children() lists the stacking order, the frontmost last.
    const QObjectList& kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* w = qobject_cast<QWidget*>(*it);
        // Only panels made by AddPanel count, so the gauge or any other child never becomes the
        // front.
        if (w && w != gauge_ && !w->isHidden() &&
            std::find(panels_.begin(), panels_.end(), w) != panels_.end())
            return w;
    }
    return nullptr;
}

void TViewArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    gauge_->setGeometry(0, 0, width(), GaugeHeight);
    for (QWidget* panel : filled_) panel->setGeometry(PanelRect());
}

}  // namespace trelvix::ui
