#pragma once
// What the tool is doing, in words, for the one failure that cannot say so
// where it happens: memory running out, anywhere in the work after the
// load. The message then reads "not enough memory while exporting trip.nav
// to out.gpx".
#include <string>

namespace trelvix::tool {

class TActivity {
public:
    // Names the work until this ends.
    explicit TActivity(std::string what);
    ~TActivity();
    TActivity(const TActivity&) = delete;
    TActivity& operator=(const TActivity&) = delete;

    // The innermost activity an exception left, kept when it unwound; empty
    // when none did (or a later activity began after it was caught).
    static const std::string& Failed();

private:
    std::string what_;
    int unwinding_;  // exceptions in flight when it began
};

}  // namespace trelvix::tool
