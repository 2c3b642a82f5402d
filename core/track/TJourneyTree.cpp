/*
 * Builds and walks a tree of texts under an invisible root. AddTreePath goes down the path,
 * finding each element with FindChildNode and adding it when it is missing. AddChild moves a node
 * from linear search to a hash index once it has IndexFrom children. Sort orders siblings at every
 * depth with a stable comparison. FlatNode, NodeCount and Outline all use one pre-order Walk.
 */
#include "core/track/TJourneyTree.h"

#include <algorithm>

namespace trelvix {

namespace {
// Below this many children a linear search is as quick as the index.
constexpr size_t IndexFrom = 16;
}  // namespace

// Because bytes compare as unsigned, a UTF-8 lead byte such as 0xC3 sorts after 'z'.
bool ByteTextLess(std::string_view a, std::string_view b) {
    // Bytes as unsigned, so texts beyond ASCII sort after it.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// The root is level -1, so its children are level 0, and Parent uses that level to hide the root.
TJourneyNode::TJourneyNode(std::string text, TJourneyNode* parent)
    : text_(std::move(text)), parent_(parent), level_(parent ? parent->level_ + 1 : -1) {}

TJourneyNode* TJourneyNode::FindChildNode(std::string_view text) const {
    // The index exists only once a node has reached IndexFrom children; below that the linear
    // search serves.
    if (!index_.empty()) {
        const auto it = index_.find(text);
        return it == index_.end() ? nullptr : it->second;
    }
    for (const auto& child : children_)
        if (child->text_ == text) return child.get();
    return nullptr;
}

TJourneyNode* TJourneyNode::AddChild(std::string text) {
    children_.push_back(std::make_unique<TJourneyNode>(std::move(text), this));
    TJourneyNode* child = children_.back().get();
    // At exactly IndexFrom children all of them are indexed at once. Later children are added one
    // by one, and emplace ignores a repeated text, so the earliest node of a text stays the one
    // found, as with linear search.
    if (children_.size() == IndexFrom) {
        // The keys view the children's own texts, which never change.
        for (const auto& c : children_) index_.emplace(c->text_, c.get());
    } else if (children_.size() > IndexFrom) {
        index_.emplace(child->text_, child);  // keeps the first node of a text
    }
    return child;
}

void TJourneyNode::SortChildren(const TTextCompare& less) {
    // Only the owning pointers move, so the nodes and the texts that the index keys view stay
    // where they are.
    std::stable_sort(children_.begin(), children_.end(),
                     [&less](const auto& a, const auto& b) { return less(a->text_, b->text_); });
    for (auto& child : children_) child->SortChildren(less);
}

TJourneyTree::TJourneyTree() : root_(std::make_unique<TJourneyNode>(std::string(), nullptr)) {}

// Replacing the root destroys every node, so all node pointers handed out before become invalid.
void TJourneyTree::Clear() { root_ = std::make_unique<TJourneyNode>(std::string(), nullptr); }

TJourneyNode* TJourneyTree::AddTreePath(std::span<const std::string_view> path) {
    TJourneyNode* node = root_.get();
    for (std::string_view element : path) {
        TJourneyNode* found = node->FindChildNode(element);
        // An empty path returns the root itself.
        node = found ? found : node->AddChild(std::string(element));
    }
    return node;
}

// An empty comparison function falls back to the byte order.
void TJourneyTree::Sort(const TTextCompare& less) { root_->SortChildren(less ? less : TTextCompare(ByteTextLess)); }

namespace {

// Pre-order walk; `visit` returns false to stop.
template <class F>
bool Walk(const TJourneyNode& node, F&& visit) {
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        TJourneyNode* child = node.Child(i);
        // Each node is visited before its children, and a false return from visit stops the whole
        // walk, not just that branch.
        if (!visit(child) || !Walk(*child, visit)) return false;
    }
    return true;
}

}  // namespace

TJourneyNode* TJourneyTree::FlatNode(size_t index) const {
    TJourneyNode* found = nullptr;
    size_t seen = 0;
    Walk(*root_, [&](TJourneyNode* node) {
        // Counting starts at 0 in pre-order; an index at or past NodeCount leaves found as
        // nullptr.
        if (seen++ == index) {
            found = node;
            return false;
        }
        return true;
    });
    return found;
}

size_t TJourneyTree::NodeCount() const {
    size_t count = 0;
    // The lambda returns true each time, so every node is counted.
    Walk(*root_, [&](TJourneyNode*) { return ++count > 0; });
    return count;
}

std::string TJourneyTree::Outline() const {
    std::string out;
    Walk(*root_, [&](TJourneyNode* node) {
        // Top-level nodes get no indent, and a node at level 2 gets four blanks.
        out.append(static_cast<size_t>(node->Level()) * 2, ' ').append(node->Text()).push_back('\n');
        return true;
    });
    return out;
}

}  // namespace trelvix
