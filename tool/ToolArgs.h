#pragma once
// The arguments of one subcommand, taken apart option by option, and the
// error that means "the arguments were wrong" (exit status 2, usage shown).
#include "core/app/MeasureUnit.h"
#include "core/app/TimeZone.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace trelvix::tool {

enum TExitCode : int { ExitDone = 0, ExitFailed = 1, ExitUsage = 2 };

class EUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TArgs {
public:
    explicit TArgs(std::vector<std::string> args) : args_(std::move(args)) {}

    // Takes "--name VALUE" or "--name=VALUE" out; nullopt when absent. A
    // missing value or a second occurrence is a usage error.
    std::optional<std::string> TakeValue(std::string_view name);
    // Takes "--name" out; true when it was there.
    bool TakeFlag(std::string_view name);
    // What is left once the options are taken; an unknown option is a usage error.
    std::vector<std::string> Rest() const;
    // Exactly `count` arguments left, else a usage error.
    std::vector<std::string> Rest(size_t count) const;

private:
    std::vector<std::string> args_;
};

// A whole number for an option; anything else is a usage error.
int32_t ParseWhole(std::string_view text, std::string_view option);
// The --unit option: metric unless given; a number that names no unit is a usage error.
TMeasureUnit TakeMeasureUnit(TArgs& args);
// The --tz option: a zone name ("Europe/Berlin"), "±HH:MM", or hours ("2",
// "-3.5"); UTC unless given. An unknown zone is a usage error naming close ones.
TTimeZone TakeTimeZone(TArgs& args);

}  // namespace trelvix::tool
