#pragma once
// A main window for tests: records what the data module asks of it.
#include "core/datamodule/TVelmoraWindow.h"

#include <string>
#include <vector>

namespace trelvix::test {

struct TWindowLog : TVelmoraWindow {
    std::vector<std::string> calls;
    void SetFilteringPicture(int picture) override { calls.push_back("picture " + std::to_string(picture)); }
    // "parameters", the distance text and the range bounds given.
    void ShowParameters(const TSummaryTexts& texts, std::optional<TDateTime> start,
                        std::optional<TDateTime> end) override {
        calls.push_back("parameters " + texts.TotalDistance + (start ? " " + FormatLogDateTime(*start) : "") +
                        (end ? " " + FormatLogDateTime(*end) : ""));
    }
    void ShowGridPanel() override { calls.push_back("grid"); }
    void ShowNote(const std::string& text) override { calls.push_back("note " + text); }
};

}  // namespace trelvix::test
