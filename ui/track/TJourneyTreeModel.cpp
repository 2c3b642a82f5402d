/*
 * Presents a TJourneyTree to Qt views as a one-column item model. Each index carries its node as
 * the internal pointer, and an invalid index stands for the invisible root above the top-level
 * nodes. Icons come from the data module's image index for a node, with a cache of the last answer
 * per node. BeginRebuild and EndRebuild must bracket every change to the tree. AbsoluteIndex gives
 * a node's position in a pre-order walk of the whole tree.
 */
#include "ui/track/TJourneyTreeModel.h"

#include "ui/common/AppLook.h"
#include "ui/common/Text8Bit.h"
#include "core/datamodule/TdmVelmora.h"

namespace trelvix::ui {

TJourneyTreeModel::TJourneyTreeModel(TJourneyTree& tree, const TdmVelmora& dm, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree), dm_(dm) {
    // The position in this list is the image index that TreeView1GetImageIndex returns.
    const char* const files[PictureCount] = {"tree-all.svg",       "tree-general.svg", "tree-working.svg",
                                             "tree-traveling.svg", "tree-sport.svg",   "tree-journey.svg"};
    for (int i = 0; i < PictureCount; ++i) pictures_[static_cast<size_t>(i)] = OwnPicture(files[i]);
}

const TJourneyNode* TJourneyTreeModel::NodeAt(const QModelIndex& index) {
    return index.isValid() ? static_cast<const TJourneyNode*>(index.internalPointer()) : nullptr;
}

int TJourneyTreeModel::RowOf(const TJourneyNode* node) const {
    // Only a top-level or a mode node is ever asked for (journeys have no
    // children), so the sibling lists searched here are short.
    if (const TJourneyNode* parent = node->Parent()) {
        for (size_t i = 0; i < parent->ChildCount(); ++i)
            if (parent->Child(i) == node) return static_cast<int>(i);
    } else {
        for (size_t i = 0; i < tree_.TopCount(); ++i)
            if (tree_.Top(i) == node) return static_cast<int>(i);
    }
    return -1;
}

QModelIndex TJourneyTreeModel::index(int row, int column, const QModelIndex& parent) const {
    // Only column 0 exists; any other column, or a negative row, gives an invalid index.
    if (row < 0 || column != 0) return {};
    const TJourneyNode* p = NodeAt(parent);
    const size_t count = p ? p->ChildCount() : tree_.TopCount();
    if (static_cast<size_t>(row) >= count) return {};
    TJourneyNode* child = p ? p->Child(static_cast<size_t>(row)) : tree_.Top(static_cast<size_t>(row));
    return createIndex(row, 0, child);
}

QModelIndex TJourneyTreeModel::parent(const QModelIndex& child) const {
    const TJourneyNode* node = NodeAt(child);
    const TJourneyNode* p = node ? node->Parent() : nullptr;
    if (!p) return {};
    // The parent's row comes from a linear search of its own siblings.
    return createIndex(RowOf(p), 0, const_cast<TJourneyNode*>(p));
}

int TJourneyTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) return 0;
    const TJourneyNode* p = NodeAt(parent);
    return static_cast<int>(p ? p->ChildCount() : tree_.TopCount());
}

int TJourneyTreeModel::columnCount(const QModelIndex&) const { return 1; }

int TJourneyTreeModel::ImageIndex(const TJourneyNode* node) const {
    // While held_ is set, the module is not asked and the cached image is used; a node never seen
    // before gets 0.
    if (held_) return lastImage_.value(node, 0);
    // When the module has no answer, the node keeps its last known image.
    if (auto image = dm_.TreeView1GetImageIndex(*node)) {
        lastImage_.insert(node, *image);
        return *image;
    }
    return lastImage_.value(node, 0);
}

QVariant TJourneyTreeModel::data(const QModelIndex& index, int role) const {
    const TJourneyNode* node = NodeAt(index);
    if (!node) return {};
    switch (role) {
    case Qt::DisplayRole: return FromBytes(node->Text());
    case Qt::DecorationRole: {
        const int image = ImageIndex(node);
        // An image index outside 0..5 shows no icon.
        return image >= 0 && image < PictureCount ? pictures_[static_cast<size_t>(image)] : QIcon();
    }
    default: return {};
    }
}

void TJourneyTreeModel::BeginRebuild() { beginResetModel(); }

void TJourneyTreeModel::EndRebuild() {
    // The cache is keyed by node address; after a rebuild those addresses may belong to other
    // nodes.
    lastImage_.clear();
    endResetModel();
}

QModelIndex TJourneyTreeModel::IndexOf(const TJourneyNode* node) const {
    if (!node) return {};
    // A node absent from its sibling list gets row -1.
    return createIndex(RowOf(node), 0, const_cast<TJourneyNode*>(node));
}

int TJourneyTreeModel::AbsoluteIndex(const TJourneyNode* node) const {
    if (!node) return -1;
    // Pre-order position: the nodes before it are its earlier siblings with
    // all their descendants, and its ancestors with theirs, level by level.
    int index = 0;
    // The lambda receives itself as a parameter so that it can recurse.
    auto subtreeSize = [](const TJourneyNode* n, auto& self) -> int {
        int size = 1;
        for (size_t i = 0; i < n->ChildCount(); ++i) size += self(n->Child(i), self);
        return size;
    };
    // For example, with Top0 holding two children and Top1 holding child c, c adds 1 for Top1 and
    // then 3 for Top0's subtree, giving 4.
    for (const TJourneyNode* n = node; n; n = n->Parent()) {
        const TJourneyNode* p = n->Parent();
        const size_t siblings = p ? p->ChildCount() : tree_.TopCount();
        for (size_t i = 0; i < siblings; ++i) {
            const TJourneyNode* sibling = p ? p->Child(i) : tree_.Top(i);
            if (sibling == n) break;
            index += subtreeSize(sibling, subtreeSize);
        }
        if (p) ++index;  // the parent itself
    }
    return index;
}

}  // namespace trelvix::ui
