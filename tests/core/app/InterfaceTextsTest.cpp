/*
 * Tests the built-in English messages and the mode names for mode numbers 1 to 4, and that SetAll
 * takes one array of MessageCount strings, filling the messages first and then the mode names.
 */
#include "core/app/TInterfaceTexts.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

TEST(InterfaceTexts, BuiltInTextsAndModeNames) {
    TInterfaceTexts texts;
    EXPECT_EQ(texts.Text(TMessage::MessageForLogDeletion),
              "Erase all points stored in the logger? Your log files on this computer are not touched.");
    EXPECT_EQ(texts.Text(TMessage::MessageForMappingDeletion), "Are you sure to delete all mapping?");
    EXPECT_EQ(texts.Text(TMessage::MessageForOperation), "Data Operation");
    EXPECT_EQ(texts.Text(TMessage::MessageForCompleted), "Completed!");
    TModeNames modes;
    EXPECT_EQ(*modes.Name(1), "General");
    EXPECT_EQ(*modes.Name(2), "Working");
    EXPECT_EQ(*modes.Name(3), "Traveling");
    EXPECT_EQ(*modes.Name(4), "Sport");
    // Name returns a pointer, null for any number outside 1 to 4.
    EXPECT_EQ(modes.Name(0), nullptr);
    EXPECT_EQ(modes.Name(5), nullptr);
    EXPECT_EQ(modes.ModeOf("Sport"), 4);
    EXPECT_FALSE(modes.ModeOf("sport").has_value());  // exact comparison
}

TEST(InterfaceTexts, SettingAllCopiesTheModesAndAllowsEmptyAndEqualNames) {
    TInterfaceTexts texts;
    TModeNames modes;
    // Worked: the first four entries are the messages, then entries 4 to 7 name modes 1 to 4, so
    // "Same" becomes mode 1 and mode 3.
    std::array<std::string, MessageCount> values = {"", "B", "C", "D", "Same", "W", "Same", "S"};
    texts.SetAll(values, modes);
    EXPECT_EQ(texts.Text(TMessage::MessageForLogDeletion), "");
    EXPECT_EQ(*modes.Name(3), "Same");
    EXPECT_EQ(modes.ModeOf("Same"), 1);  // equal names: the first wins
    // Keys is in the same order as the messages, so index 3 is the completion message.
    EXPECT_EQ(TInterfaceTexts::Keys()[3], "MessageForCompleted");
}

}  // namespace
}  // namespace trelvix
