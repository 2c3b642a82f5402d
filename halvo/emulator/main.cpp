// halvo-emulator: an MTK logger on a pseudo-terminal, for trying downloads
// without a device and for the tests. Prints the terminal's path on the
// first line of standard output, then serves until interrupted (or until a
// disconnect fault hangs up).
#include "core/app/TrelvixError.h"
#include "halvo/link/TFdTransport.h"
#include "halvo/log/MtkLogFormat.h"
#include "halvo/logger/EmulatorMemory.h"
#include "halvo/logger/TLoggerEmulator.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Set by the signal handler and read both by the serve loop and inside Serve, so an interrupt ends
// a wait that is under way.
std::atomic<bool> stopRequested{false};

void OnSignal(int) { stopRequested = true; }

// Printed after every usage error and, alone, for --help.
constexpr const char* Usage =
    "usage: halvo-emulator (--nav LOG.nav [--format HEX] [--layout L] | --memory FILE.bin) [options]\n"
    "  --format HEX      log format mask of the records made from a NAV log (default 2003F:\n"
    "                    time, fix, latitude, longitude, height, speed, reason)\n"
    "  --layout L        record layout of a NAV log's memory: standard (default), variant\n"
    "                    (float positions, 3-byte heights, marker blocks), or variant-swapped\n"
    "                    (the variant family that trades the height's and the speed's places)\n"
    "  --full            the memory is full: its size is the sectors in use\n"
    "  --baud N          pace the answers at N baud (10 bits a byte)\n"
    "  --drop N          drop one byte of every N bytes of memory answers\n"
    "  --corrupt N       change one byte of every N bytes of memory answers\n"
    "  --stall N         answer N memory reads, then nothing more\n"
    "  --disconnect N    hang up halfway through memory read N (0 = the first)\n"
    "  --chatter         answer memory reads with position sentences only (every 100 ms)\n"
    "  --empty-chunks    answer memory reads with data lines that hold no bytes (every 100 ms)\n"
    "  --trickle MS      send memory answers one byte every MS milliseconds\n"
    "  --refuse-setting N  refuse to set log item N (2 format .. 6 when full)\n"
    "  --firmware TEXT   answer the release query with TEXT (the logger's identity)\n"
    "  --verbose         print the commands received on standard error\n";

// Usage errors exit with 2; failures while running exit with 1 at the end of main.
int Fail(const std::string& message) {
    std::fprintf(stderr, "halvo-emulator: %s\n%s", message.c_str(), Usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace trelvix::halvo;
    std::string nav, memory, firmware;
    // The default mask is the field set that the usage text lists for --format.
    uint32_t format = FieldUtc | FieldValid | FieldLatitude | FieldLongitude | FieldHeight | FieldSpeed | FieldRcr;
    TMtkLayout layout = TMtkLayout::Standard;
    // Kept so that --layout can be refused when it is given with --memory.
    bool full = false, verbose = false, layoutGiven = false;
    TEmulatorFaults faults;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Consumes the next argument by advancing i. When the value is missing it throws
        // invalid_argument, which the catch below turns into a usage error.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
            return argv[++i];
        };
        try {
            if (a == "--nav") nav = value();
            else if (a == "--memory") memory = value();
            else if (a == "--format") format = static_cast<uint32_t>(std::stoul(value(), nullptr, 16));
            else if (a == "--layout") {
                const std::string name = value();
                layoutGiven = true;
                if (name == "standard") layout = TMtkLayout::Standard;
                else if (name == "variant") layout = TMtkLayout::Variant;
                else if (name == "variant-swapped") layout = TMtkLayout::VariantSwapped;
                else return Fail("--layout is standard, variant or variant-swapped, not '" + name + "'");
            } else if (a == "--full") full = true;
            else if (a == "--baud") faults.Baud = std::stoi(value());
            else if (a == "--drop") faults.DropEvery = std::stoul(value());
            else if (a == "--corrupt") faults.CorruptEvery = std::stoul(value());
            else if (a == "--stall") faults.StallAfterReads = std::stoi(value());
            else if (a == "--disconnect") faults.DisconnectAtRead = std::stoi(value());
            else if (a == "--chatter") faults.Chatter = true;
            else if (a == "--empty-chunks") faults.EmptyChunks = true;
            else if (a == "--trickle") faults.TrickleMs = std::stoi(value());
            else if (a == "--firmware") firmware = value();
            else if (a == "--refuse-setting") faults.RefuseSetting = std::stoi(value());
            else if (a == "--verbose") verbose = true;
            else if (a == "--help" || a == "-h") {
                std::fputs(Usage, stdout);
                return 0;
            } else return Fail("unknown option " + a);
        } catch (const std::invalid_argument& e) {
            return Fail(e.what());
        } catch (const std::out_of_range&) {
            return Fail("the value of " + a + " is out of range");
        }
    }
    // Exactly one source is required: equal emptiness means both options were given or neither
    // was.
    if (nav.empty() == memory.empty()) return Fail("give either --nav or --memory");
    if (layoutGiven && nav.empty()) return Fail("--layout goes with --nav: a memory image keeps its own layout");
    // The mask must keep the time, latitude and longitude bits and must set nothing outside
    // KnownFields.
    if (format & ~KnownFields || !(format & FieldUtc) || !(format & FieldLatitude) || !(format & FieldLongitude))
        return Fail("the format must have time, latitude and longitude and no unknown bits");

    try {
        // The memory is built before the terminal opens, so a bad file fails before any path is
        // printed.
        TEmulatorMemory m = nav.empty() ? MemoryFromImage(memory, full) : MemoryFromNav(nav, format, full, layout);
        TPtyTransport pty;
        // The handlers are installed before the path is printed, so a client that starts at once
        // can already stop the emulator cleanly.
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        // Flushed at once so that a test reading standard output through a pipe gets the path
        // without waiting for the buffer.
        std::printf("%s\n", pty.TerminalPath().c_str());
        std::fflush(stdout);
        TLoggerEmulator emulator(std::move(m.Image), m.NextAddress, m.Format, faults);
        emulator.Verbose = verbose;
        if (!firmware.empty()) emulator.Firmware = firmware;
        // A transport error, for example the peer closing the terminal, only pauses for 50 ms
        // before serving again. The loop ends on a signal or when a disconnect fault hangs up.
        while (!stopRequested && !emulator.HungUp()) {
            try {
                emulator.Serve(pty, stopRequested);
            } catch (const ETransportError&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        if (emulator.HungUp()) pty.Disconnect();
        // Byte counts go to standard error, so standard output holds only the terminal's path.
        std::fprintf(stderr, "halvo-emulator: sent %zu bytes, received %zu bytes\n", emulator.BytesSent(),
                     emulator.BytesReceived());
        return 0;
    } catch (const trelvix::ETrelvixError& e) {
        std::fprintf(stderr, "halvo-emulator: %s\n", e.FullMessage().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "halvo-emulator: %s\n", e.what());
    }
    return 1;
}
