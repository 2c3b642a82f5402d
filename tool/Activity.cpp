#include "tool/Activity.h"

#include <exception>

namespace trelvix::tool {

namespace {
std::string failed;  // one command per run, on one thread
}  // namespace

TActivity::TActivity(std::string what) : what_(std::move(what)), unwinding_(std::uncaught_exceptions()) {
    failed.clear();
}

TActivity::~TActivity() {
    // The innermost one ends first; moved, so that nothing is allocated
    // while memory may be short.
    if (std::uncaught_exceptions() > unwinding_ && failed.empty()) failed = std::move(what_);
}

const std::string& TActivity::Failed() { return failed; }

}  // namespace trelvix::tool
