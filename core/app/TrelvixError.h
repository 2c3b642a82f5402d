#pragma once
// The one error type core raises. An operation that cannot go on throws it;
// the window turns it into a message box, the tool into a line on stderr.
#include <stdexcept>
#include <string>

namespace trelvix {

enum class TErrorKind { FileRead, FileWrite, Format, Settings, Device, Database, Argument };

class ETrelvixError : public std::runtime_error {
public:
    // message: the system's own text (already naming the file);
    // reason: what the operating system said, empty when it said nothing.
    ETrelvixError(TErrorKind kind, std::string message, std::string reason = {})
        : std::runtime_error(message), kind_(kind), reason_(std::move(reason)) {}

    TErrorKind Kind() const { return kind_; }
    const std::string& Reason() const { return reason_; }
    // The message followed by the reason, for showing to a user.
    std::string FullMessage() const {
        return reason_.empty() ? std::string(what()) : std::string(what()) + ": " + reason_;
    }

private:
    TErrorKind kind_;
    std::string reason_;
};

}  // namespace trelvix
