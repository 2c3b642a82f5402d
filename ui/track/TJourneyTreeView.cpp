/*
 * Builds the journey tree view and keeps its expansion in step with the selection. A selection
 * change goes through currentChanged, which either runs AutoExpand at once or, while a mouse
 * button is down, records the node that was current before the press. FinishPress then runs the
 * held-back AutoExpand on release, on the next press or on focus loss. SelectQuietly sets quiet_
 * around its change so that NodeSelected is not emitted, while the expansion still follows the new
 * node.
 */
#include "ui/track/TJourneyTreeView.h"

#include <QHeaderView>

namespace trelvix::ui {

TJourneyTreeView::TJourneyTreeView(QWidget* parent) : QTreeView(parent) {
    setObjectName("TreeView1");
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(35);
    setIconSize(QSize(32, 32));
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setAllColumnsShowFocus(true);
    setUniformRowHeights(true);
    setExpandsOnDoubleClick(false);
    // Long journey labels scroll sideways rather than being cut.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QTreeView::clicked, this,
            [this](const QModelIndex& index) { emit NodeClicked(TJourneyTreeModel::NodeAt(index)); });
}

void TJourneyTreeView::SetTreeModel(TJourneyTreeModel* model) {
    model_ = model;
    setModel(model);
}

const TJourneyNode* TJourneyTreeView::SelectedNode() const { return TJourneyTreeModel::NodeAt(currentIndex()); }

void TJourneyTreeView::SelectQuietly(const TJourneyNode* node) {
    quiet_ = true;
    if (node && model_) setCurrentIndex(model_->IndexOf(node));
    else setCurrentIndex({});
    quiet_ = false;
}

void TJourneyTreeView::AutoExpand(const QModelIndex& current, const QModelIndex& previous) {
    auto isSelfOrAncestorOf = [](QModelIndex a, QModelIndex node) {
        for (; node.isValid(); node = node.parent())
            if (node == a) return true;
        return false;
    };
    // Each node on the previous path that is not also on the current path closes: for previous A/B
    // and current A/C, B collapses and A stays open, then C and A are expanded.
    for (QModelIndex p = previous; p.isValid(); p = p.parent())
        if (!isSelfOrAncestorOf(p, current)) collapse(p);
    for (QModelIndex c = current; c.isValid(); c = c.parent()) expand(c);
}

void TJourneyTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    if (!pressing_) {
        AutoExpand(current, previous);
    } else if (!expandPending_) {
        // Nodes met while the button is held were never opened: only what was
        // open before the press closes.
        expandPending_ = true;
        // Only the first change of a press is recorded, so nodes passed over while the button is
        // held never count as previous; the persistent index keeps pointing at that node after
        // rows move.
        pendingPrevious_ = previous;
    }
    if (!quiet_ && current.isValid()) emit NodeSelected(TJourneyTreeModel::NodeAt(current));
}

void TJourneyTreeView::mousePressEvent(QMouseEvent* event) {
    FinishPress();  // a press whose release went elsewhere (a message box)
    pressing_ = true;
    QTreeView::mousePressEvent(event);
}

void TJourneyTreeView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeView::mouseReleaseEvent(event);
    FinishPress();
}

void TJourneyTreeView::focusOutEvent(QFocusEvent* event) {
    FinishPress();
    QTreeView::focusOutEvent(event);
}

void TJourneyTreeView::FinishPress() {
    pressing_ = false;
    if (!expandPending_) return;
    expandPending_ = false;
    const QModelIndex current = currentIndex();
    // The held-back expansion is measured against the node from before the press, not against the
    // node met just before the release.
    AutoExpand(current, pendingPrevious_);
    pendingPrevious_ = QPersistentModelIndex();
    // The highlighted row is the selected node.
    if (current.isValid() && !selectionModel()->isRowSelected(current.row(), current.parent()))
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace trelvix::ui
