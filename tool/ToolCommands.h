#pragma once
// The subcommands, one function each, in a file named after the command, and
// the table that names them: the dispatch in main.cpp and the usage text both
// read it, so a command added here is listed and reachable at once.
// A command takes its options out of the arguments (usage errors throw
// EUsage), does its work (failures throw) and returns its exit status.
#include "tool/ToolArgs.h"

#include <span>
#include <string>
#include <string_view>

namespace trelvix::tool {

int RunStats(TArgs& args);  // StatsCommand.cpp
int RunTree(TArgs& args);   // TreeCommand.cpp
int RunExport(TArgs& args); // ExportCommand.cpp
int RunMap(TArgs& args);    // MapCommand.cpp
int RunGeotag(TArgs& args); // GeotagCommand.cpp
int RunPlan(TArgs& args);   // PlanCommand.cpp
int RunPorts(TArgs& args);    // PortsCommand.cpp
int RunDownload(TArgs& args); // DownloadCommand.cpp
int RunPurge(TArgs& args);    // PurgeCommand.cpp
int RunReadMemory(TArgs& args); // ReadMemoryCommand.cpp
int RunLogger(TArgs& args);   // LoggerCommand.cpp

struct TCommand {
    std::string_view Name;
    std::string_view Synopsis;
    int (*Run)(TArgs&);
};

// Every subcommand, in the order the usage lists them.
std::span<const TCommand> Commands();

// The usage text: one line per command, then the selection options and the
// exit statuses.
std::string Usage();

}  // namespace trelvix::tool
