#pragma once
// The program-wide message texts and the mode-name table. Built-in English
// texts; a language file may replace them once, before any is shown.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace trelvix {

enum class TMessage {
    MessageForLogDeletion,
    MessageForMappingDeletion,
    MessageForOperation,
    MessageForCompleted,
    ModeGeneral,
    ModeWorking,
    ModeTraveling,
    ModeSport,
};
constexpr size_t MessageCount = 8;

// Mode names by MODE value 1 to 4; the tree shows them and maps a node back.
class TModeNames {
public:
    TModeNames();
    // The name of mode 1..4; nullptr for any other mode.
    const std::string* Name(int mode) const;
    // The first mode (1..4) whose name equals text exactly.
    std::optional<int> ModeOf(std::string_view text) const;
    void Set(int mode, std::string name) { names_.at(static_cast<size_t>(mode - 1)) = std::move(name); }

private:
    std::array<std::string, 4> names_;
};

class TInterfaceTexts {
public:
    TInterfaceTexts();
    static const std::array<std::string_view, MessageCount>& Keys();
    static std::string_view BuiltIn(TMessage m);

    const std::string& Text(TMessage m) const { return texts_[static_cast<size_t>(m)]; }
    // Replaces all eight texts; the four mode texts go into `modes` too.
    void SetAll(const std::array<std::string, MessageCount>& texts, TModeNames& modes);

private:
    std::array<std::string, MessageCount> texts_;
};

// The process-wide texts every reader consults at the moment it shows one.
TInterfaceTexts& InterfaceTexts();

}  // namespace trelvix
