/*
 * Holds the table of subcommands and builds the usage text from it. The order of CommandTable is
 * therefore both the order of the usage lines and the order in which main looks a name up.
 */
#include "tool/ToolCommands.h"

#include "tool/Selection.h"

namespace trelvix::tool {

namespace {

// Each entry pairs a name and its synopsis with the function that runs it. A name listed twice
// would only ever reach its first entry, because the dispatch returns on the first match.
constexpr TCommand CommandTable[] = {
    {"stats", "[--unit 0|1|2] [--tz ZONE] [SELECTION] LOG", RunStats},
    {"tree", "[--tz ZONE] LOG", RunTree},
    {"export", "--format nav|csv|gpx|nmea|kml|kmz -o FILE [--interval N] [--tz ZONE] [SELECTION] LOG", RunExport},
    {"map", "-o DIR [--size WxH] [--tz ZONE] [SELECTION] LOG", RunMap},
    {"geotag", "[-o NEWLOG] [--offset ±HH:MM[:SS]] [--tz ZONE] [--dry-run] [SELECTION] LOG PHOTO...", RunGeotag},
    {"plan", "init DB | import DB CSV | month DB YYYY/MM | day DB YYYY/MM/DD", RunPlan},
    {"ports", "", RunPorts},
    {"download", "[--port N | --device PATH] [--unit 0|1|2] [--tz ZONE] [--full] [--save-memory FILE.bin] DIR",
     RunDownload},
    {"read-memory", "FILE.bin DIR [--unit 0|1|2] [--tz ZONE]", RunReadMemory},
    {"purge", "[--port N | --device PATH]", RunPurge},
    {"logger",
     "get|set [--port N | --device PATH] [--interval S] [--distance M] [--speed KMH] [--fields LIST] "
     "[--when-full overwrite|stop]",
     RunLogger},
};

}  // namespace

std::span<const TCommand> Commands() { return CommandTable; }

std::string Usage() {
    std::string text = "usage:\n";
    for (const TCommand& c : Commands()) {
        text += "  trelvix-tool " + std::string(c.Name);
        // Pads each name to eight columns, so that "stats" gets three blanks and "read-memory"
        // gets a single one; synopses line up only after names shorter than eight.
        text.append(c.Name.size() < 8 ? 8 - c.Name.size() : 1, ' ');
        text += std::string(c.Synopsis) + "\n";
    }
    text += SelectionUsage;
    text += "LOG:        a .nav log, or a GPX, KML, NMEA or CSV track (its UTC times made local in --tz)\n";
    text += "ZONE:       an IANA time zone (Europe/Berlin), an offset (+05:30), or hours (2, -3.5); UTC unless given\n";
    text += "--help prints this text, --version the version\n";
    text += "exit status: 0 done, 1 the work failed, 2 the arguments were wrong\n";
    return text;
}

}  // namespace trelvix::tool
