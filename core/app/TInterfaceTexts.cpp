/*
 * Holds the built-in texts in two tables indexed in TMessage order and fills each object's copies
 * from them; the mode names are the four texts from ModeGeneral on, so mode values 1..4 map to
 * message indices 4..7.
 */
#include "core/app/TInterfaceTexts.h"

namespace trelvix {

namespace {
constexpr std::array<std::string_view, MessageCount> keys = {
    "MessageForLogDeletion", "MessageForMappingDeletion", "MessageForOperation", "MessageForCompleted",
    "ModeGeneral",           "ModeWorking",               "ModeTraveling",       "ModeSport",
};
constexpr std::array<std::string_view, MessageCount> builtIn = {
    "Erase all points stored in the logger? Your log files on this computer are not touched.",
    "Are you sure to delete all mapping?",
    "Data Operation",
    "Completed!",
    "General",
    "Working",
    "Traveling",
    "Sport",
};
// Index of the first mode text: mode 3 maps to names_[2] and to builtIn[4 + 2], "Traveling".
constexpr size_t FirstMode = static_cast<size_t>(TMessage::ModeGeneral);
}  // namespace

TModeNames::TModeNames() {
    for (size_t i = 0; i < 4; ++i) names_[i] = std::string(builtIn[FirstMode + i]);
}

const std::string* TModeNames::Name(int mode) const {
    return mode >= 1 && mode <= 4 ? &names_[static_cast<size_t>(mode - 1)] : nullptr;
}

// Case matters here, and the first of equal names wins.
std::optional<int> TModeNames::ModeOf(std::string_view text) const {
    for (size_t i = 0; i < 4; ++i)
        if (names_[i] == text) return static_cast<int>(i + 1);
    return std::nullopt;
}

TInterfaceTexts::TInterfaceTexts() {
    for (size_t i = 0; i < MessageCount; ++i) texts_[i] = std::string(builtIn[i]);
}

const std::array<std::string_view, MessageCount>& TInterfaceTexts::Keys() { return keys; }

std::string_view TInterfaceTexts::BuiltIn(TMessage m) { return builtIn[static_cast<size_t>(m)]; }

void TInterfaceTexts::SetAll(const std::array<std::string, MessageCount>& texts, TModeNames& modes) {
    texts_ = texts;
    // The mode texts are copied into modes as well, so Name and ModeOf see the replaced texts.
    for (int mode = 1; mode <= 4; ++mode) modes.Set(mode, texts_[FirstMode + static_cast<size_t>(mode - 1)]);
}

TInterfaceTexts& InterfaceTexts() {
    // Built on the first call, from the built-in texts.
    static TInterfaceTexts texts;
    return texts;
}

}  // namespace trelvix
