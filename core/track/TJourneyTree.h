#pragma once
// The journey tree as plain nodes: "All", the modes under it, the journeys
// under each mode. Nodes carry nothing but their text; the window mirrors the
// tree in its widget and hands nodes back to the data module on selection.
//
// The tree owns its nodes; a node pointer stays valid until Clear.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trelvix {

// "Less than" for sibling texts; the window passes the locale-aware one.
using TTextCompare = std::function<bool(std::string_view, std::string_view)>;
// A plain byte comparison, the default.
bool ByteTextLess(std::string_view a, std::string_view b);

class TJourneyNode {
public:
    explicit TJourneyNode(std::string text, TJourneyNode* parent);
    TJourneyNode(const TJourneyNode&) = delete;
    TJourneyNode& operator=(const TJourneyNode&) = delete;

    const std::string& Text() const { return text_; }
    // nullptr for a top-level node.
    TJourneyNode* Parent() const { return level_ > 0 ? parent_ : nullptr; }
    int Level() const { return level_; }  // 0 for the top level
    size_t ChildCount() const { return children_.size(); }
    TJourneyNode* Child(size_t i) const { return children_[i].get(); }
    // The first child whose text equals `text` exactly; nullptr if none.
    TJourneyNode* FindChildNode(std::string_view text) const;
    TJourneyNode* AddChild(std::string text);
    void SortChildren(const TTextCompare& less);  // recursively

private:
    std::string text_;
    TJourneyNode* parent_;
    int level_;
    std::vector<std::unique_ptr<TJourneyNode>> children_;
    // Text -> first child with it, kept once a node has many children so
    // that a log with thousands of journeys still builds in linear time.
    std::unordered_map<std::string_view, TJourneyNode*> index_;
};

class TJourneyTree {
public:
    TJourneyTree();
    TJourneyTree(const TJourneyTree&) = delete;
    TJourneyTree& operator=(const TJourneyTree&) = delete;

    void Clear();
    bool Empty() const { return root_->ChildCount() == 0; }
    size_t TopCount() const { return root_->ChildCount(); }
    TJourneyNode* Top(size_t i) const { return root_->Child(i); }

    // Walks the path from the top level down, adding every node that is
    // missing as the last child; returns the node of the last element.
    TJourneyNode* AddTreePath(std::span<const std::string_view> path);
    void Sort(const TTextCompare& less = ByteTextLess);

    // The node at `index` in the flat (pre-order) order, or nullptr.
    TJourneyNode* FlatNode(size_t index) const;
    size_t NodeCount() const;
    // Every node on a line of its own in flat order, two blanks of indent per level.
    std::string Outline() const;

private:
    std::unique_ptr<TJourneyNode> root_;  // invisible; its children are the top level
};

}  // namespace trelvix
