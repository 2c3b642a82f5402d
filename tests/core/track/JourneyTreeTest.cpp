/*
 * Tests that three-part paths added through the helper share existing nodes and append new
 * children in insertion order. They also check that the outline indents two spaces per level, that
 * flat indexing and parent links follow that outline order, that sorting applies to every level,
 * and that child lookup stays correct with many children.
 */
#include "core/track/TJourneyTree.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace trelvix {
namespace {

void Add(TJourneyTree& tree, std::string_view a, std::string_view b, std::string_view c) {
    const std::array<std::string_view, 3> path{a, b, c};
    tree.AddTreePath(path);
}

TEST(JourneyTree, PathsShareTheirNodesAndNewOnesGoLast) {
    TJourneyTree tree;
    Add(tree, "All", "Sport", "002");
    Add(tree, "All", "General", "001");
    Add(tree, "All", "Sport", "001");
    Add(tree, "All", "Sport", "002");
    // The repeated All/Sport/002 path adds nothing, so six nodes remain and 002 stays ahead of
    // 001.
    EXPECT_EQ(tree.Outline(), "All\n  Sport\n    002\n    001\n  General\n    001\n");
    EXPECT_EQ(tree.NodeCount(), 6u);
    // Flat index 3 counts in outline order: All 0, Sport 1, 002 2, 001 3.
    const TJourneyNode* journey = tree.FlatNode(3);
    EXPECT_EQ(journey->Level(), 2);
    EXPECT_EQ(journey->Parent()->Text(), "Sport");
    EXPECT_EQ(journey->Parent()->Parent()->Text(), "All");
    EXPECT_EQ(tree.Top(0)->Parent(), nullptr);
    EXPECT_EQ(tree.FlatNode(6), nullptr);
}

TEST(JourneyTree, SortsEveryLevelWithTheGivenComparison) {
    TJourneyTree tree;
    Add(tree, "All", "b", "101");
    Add(tree, "All", "b", "1000");
    Add(tree, "All", "B", "x");
    Add(tree, "All", "\xc3\xa9t\xc3\xa9", "x");  // beyond ASCII: after every plain letter
    tree.Sort();
    // The default order compares bytes, so B (0x42) precedes b (0x62) and 1000 precedes 101.
    EXPECT_EQ(tree.Outline(), "All\n  B\n    x\n  b\n    1000\n    101\n  \xc3\xa9t\xc3\xa9\n    x\n");
    tree.Sort([](std::string_view a, std::string_view b) { return a > b; });
    EXPECT_EQ(tree.Outline(), "All\n  \xc3\xa9t\xc3\xa9\n    x\n  b\n    101\n    1000\n  B\n    x\n");
}

TEST(JourneyTree, ManyChildrenStillFindTheirFirstNode) {
    // Past a few children the lookup goes through an index; it must give
    // the same node as the plain search.
    TJourneyTree tree;
    // Since i % 40 repeats, Sport gets 40 children in first-seen order 0 to 39, so Child(i) holds
    // the name i.
    for (int i = 0; i < 100; ++i) Add(tree, "All", "Sport", std::to_string(i % 40));
    const TJourneyNode* sport = tree.Top(0)->Child(0);
    ASSERT_EQ(sport->ChildCount(), 40u);
    for (size_t i = 0; i < 40; ++i) EXPECT_EQ(sport->FindChildNode(std::to_string(i)), sport->Child(i));
    EXPECT_EQ(sport->FindChildNode("40"), nullptr);
    tree.Clear();
    EXPECT_TRUE(tree.Empty());
}

}  // namespace
}  // namespace trelvix
