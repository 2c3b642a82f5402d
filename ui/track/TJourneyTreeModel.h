#pragma once
// The journey tree's model: a view over core's TJourneyTree, whose nodes are
// the items (no copies). The data module rebuilds the tree; the window wraps
// every rebuild in BeginRebuild/EndRebuild. A node's picture comes from the
// data module (TreeView1GetImageIndex); while it has none to give, or while
// a worker edits the track table (Hold), the node keeps the picture it
// showed last.
#include "core/track/TJourneyTree.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>

#include <array>

namespace trelvix {
class TdmVelmora;
}

namespace trelvix::ui {

class TJourneyTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int PictureCount = 6;  // 0 root, 1..4 modes, 5 journeys

    TJourneyTreeModel(TJourneyTree& tree, const TdmVelmora& dm, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void BeginRebuild();
    void EndRebuild();

    static const TJourneyNode* NodeAt(const QModelIndex& index);
    QModelIndex IndexOf(const TJourneyNode* node) const;
    // The picture number the node shows (0..5).
    int ImageIndex(const TJourneyNode* node) const;
    // While held, the model asks the data module nothing: a worker thread is
    // editing the track table, and a repaint must not read it meanwhile.
    void Hold(bool held) { held_ = held; }
    // The node's position in the whole tree, counting from 0 at the top.
    int AbsoluteIndex(const TJourneyNode* node) const;

    TJourneyTree& Tree() const { return tree_; }

private:
    int RowOf(const TJourneyNode* node) const;

    TJourneyTree& tree_;
    const TdmVelmora& dm_;
    std::array<QIcon, PictureCount> pictures_;
    mutable QHash<const TJourneyNode*, int> lastImage_;
    bool held_ = false;
};

// Rebuilding the tree replaces its nodes; the model must not be read
// meanwhile. BeginRebuild for the scope, EndRebuild however it ends.
class TTreeRebuild {
public:
    explicit TTreeRebuild(TJourneyTreeModel* model) : model_(model) { model_->BeginRebuild(); }
    ~TTreeRebuild() { model_->EndRebuild(); }
    TTreeRebuild(const TTreeRebuild&) = delete;
    TTreeRebuild& operator=(const TTreeRebuild&) = delete;

private:
    TJourneyTreeModel* model_;
};

}  // namespace trelvix::ui
