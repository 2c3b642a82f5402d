// trelvix-tool: the command-line companion, on core alone. It reads nothing
// but its arguments and files.
#include "tool/Activity.h"
#include "tool/ToolCommands.h"
#include "core/app/TrelvixError.h"
#include "core/app/Version.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace trelvix::tool {
namespace {

// Writes the message and then the whole usage text to stderr, and returns exit status 2.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "trelvix-tool: %s\n%s", message.c_str(), Usage().c_str());
    return ExitUsage;
}

int Run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return UsageError("no command given");
    // --version is only honoured alone. In "stats --version" it stays among the command's
    // arguments, and Rest rejects it as an unknown option.
    if (args.size() == 1 && args[0] == "--version") {
        std::fputs("trelvix-tool " TRELVIX_VERSION "\n", stdout);
        return ExitDone;
    }
    // --help or -h anywhere wins over everything, even after an unknown command name.
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage().c_str(), stdout);
            return ExitDone;
        }
    for (const TCommand& c : Commands()) {
        if (c.Name != args[0]) continue;
        // The command sees only the arguments after its own name.
        TArgs rest(std::vector<std::string>(args.begin() + 1, args.end()));
        try {
            return c.Run(rest);
        } catch (const EUsage& e) {
            // EUsage derives from std::runtime_error, so this handler must stay ahead of the
            // std::exception one, or a usage error would end with status 1.
            return UsageError(e.what());
        } catch (const ETrelvixError& e) {
            std::fprintf(stderr, "trelvix-tool: %s\n", e.FullMessage().c_str());
            return ExitFailed;
        } catch (const std::bad_alloc&) {
            // By now the work's memory is given back: the words can be made.
            const std::string& what = TActivity::Failed();
            // When TActivity::Failed() gives no text, the message names the command instead.
            std::fprintf(stderr, "trelvix-tool: not enough memory while %s\n",
                         what.empty() ? ("running the " + args[0] + " command").c_str() : what.c_str());
            return ExitFailed;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "trelvix-tool: %s\n", e.what());
            return ExitFailed;
        }
    }
    // Reached only when no table entry has the name args[0].
    return UsageError("unknown command '" + args[0] + "'");
}

}  // namespace
}  // namespace trelvix::tool

int main(int argc, char** argv) { return trelvix::tool::Run(argc, argv); }
