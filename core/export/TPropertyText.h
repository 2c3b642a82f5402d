#pragma once
// A text property of an export writer: keeps at most its first 255
// characters, as the writers' fixed-size fields always have. A UTF-8 text is
// cut between characters, never inside one.
#include <string>
#include <string_view>

namespace trelvix {

class TPropertyText {
public:
    static constexpr size_t MaxLength = 255;

    TPropertyText() = default;
    TPropertyText(std::string_view text) { operator=(text); }
    TPropertyText& operator=(std::string_view text) {
        text_.assign(text.substr(0, CutLength(text)));
        return *this;
    }

    std::string_view View() const { return text_; }
    operator std::string_view() const { return text_; }
    bool Empty() const { return text_.empty(); }

    // The length in bytes of the first MaxLength characters of `text`.
    static size_t CutLength(std::string_view text);

private:
    std::string text_;
};

}  // namespace trelvix
