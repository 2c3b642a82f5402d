#pragma once
// The subcommands, one function each, in a file named after the command.
// A command takes its options out of the arguments (usage errors throw
// EUsage), does its work (failures throw) and returns its exit status.
#include "tool/ToolArgs.h"

namespace trelvix::tool {

int RunStats(TArgs& args);  // StatsCommand.cpp
int RunTree(TArgs& args);   // TreeCommand.cpp
int RunExport(TArgs& args); // ExportCommand.cpp
int RunMap(TArgs& args);    // MapCommand.cpp
int RunPorts(TArgs& args);    // PortsCommand.cpp
int RunDownload(TArgs& args); // DownloadCommand.cpp
int RunPurge(TArgs& args);    // PurgeCommand.cpp

}  // namespace trelvix::tool
