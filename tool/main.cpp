// trelvix-tool: the command-line companion, on core alone.
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const Usage =
    "usage: trelvix-tool COMMAND [OPTIONS] ...\n"
    "commands arrive as their features are built; see the README.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fputs(Usage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    std::fprintf(stderr, "trelvix-tool: unknown command '%s'\n%s", argv[1], Usage);
    return 2;
}
