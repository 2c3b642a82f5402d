#pragma once
// The journey tree TreeView1: read-only node texts, whole-row selection, no
// lines or buttons at the root, an indent of 35 pixels and 32 x 32 pictures.
// A node expands when it is selected and collapses again when a node outside
// it is selected. Under a mouse click that waits for the button's release:
// collapsing a node above the clicked one moves the rows while the press is
// still being handled, and the view would then highlight (and the release
// click) the row that slid under the pointer instead of the node selected.
#include "ui/track/TJourneyTreeModel.h"

#include <QPersistentModelIndex>
#include <QTreeView>

namespace trelvix::ui {

class TJourneyTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TJourneyTreeView(QWidget* parent = nullptr);

    void SetTreeModel(TJourneyTreeModel* model);
    TJourneyTreeModel* TreeModel() const { return model_; }
    const TJourneyNode* SelectedNode() const;
    // Selects the node without announcing it (the data module already
    // applied it); nullptr clears the selection.
    void SelectQuietly(const TJourneyNode* node);

signals:
    // The user (or code other than SelectQuietly) selected a node.
    void NodeSelected(const trelvix::TJourneyNode* node);
    void NodeClicked(const trelvix::TJourneyNode* node);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void AutoExpand(const QModelIndex& current, const QModelIndex& previous);
    // Runs the expand and collapse held back during a press.
    void FinishPress();

    TJourneyTreeModel* model_ = nullptr;
    bool quiet_ = false;
    bool pressing_ = false;
    bool expandPending_ = false;
    QPersistentModelIndex pendingPrevious_;  // the node selected before the press
};

}  // namespace trelvix::ui
