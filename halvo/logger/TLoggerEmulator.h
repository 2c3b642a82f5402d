#pragma once
// A stand-in for an MTK logger on a line: it answers the log commands from
// a flash memory image, and can be told to misbehave the ways real lines
// and devices do. Serves one client after another until told to stop.
#include "halvo/link/TTransport.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trelvix::halvo {

struct TEmulatorFaults {
    size_t DropEvery = 0;        // drop one byte of every N bytes of memory answers (0: never)
    size_t CorruptEvery = 0;     // flip a bit in one byte of every N bytes of memory answers
    int StallAfterReads = -1;    // after answering N memory reads, answer nothing more
    int DisconnectAtRead = -1;   // hang up halfway through memory read N (0 = the first)
    int Baud = 0;                // pace output at this rate (10 bits a byte); 0: as fast as possible
    // Loggers that keep talking without finishing a memory read:
    bool Chatter = false;        // reads get no data; position sentences every 100 ms from the first read on
    bool EmptyChunks = false;    // reads get data lines without bytes, every 100 ms until the next command
    int TrickleMs = 0;           // memory answers go out one byte every N ms
    int RefuseSetting = 0;       // refuse to set this log item (PMTK182,1), 0: refuse none
};

class TLoggerEmulator {
public:
    // image: the whole flash; nextAddress: where the logger would write next;
    // format: the mask its records follow, the variant layout's flags too
    // (the queries answer the fields; markers it writes keep the flags).
    TLoggerEmulator(std::vector<uint8_t> image, size_t nextAddress, uint32_t format, TEmulatorFaults faults = {});

    // Answers commands until `stop` turns true, the line is gone (throws
    // ETransportError) or a disconnect fault hangs up (HungUp(): the caller
    // then closes its side of the line).
    void Serve(TTransport& line, const std::atomic<bool>& stop);

    // Commands seen, one per line, for tests and for --verbose.
    const std::vector<std::string>& Commands() const { return commands_; }
    bool Erased() const { return erased_; }
    const std::vector<uint8_t>& Image() const { return image_; }
    size_t NextAddress() const { return next_; }
    bool HungUp() const { return hungUp_; }
    // Bytes put on the line and taken from it, for the line's own limit.
    size_t BytesSent() const { return bytesSent_; }
    size_t BytesReceived() const { return bytesReceived_; }
    bool Verbose = false;
    // What the logger answers to PMTK605 after "PMTK705,": its identity.
    std::string Firmware = "AXN_1.0-B_1.3_C01,0001,TRELVIX-EMU,1.0";

private:
    void Answer(TTransport& line, const std::string& command);
    void ReadMemory(TTransport& line, size_t address, size_t size);
    void Send(TTransport& line, const std::string& sentence, bool memoryAnswer = false);
    void Trickle(TTransport& line, const std::string& bytes);
    // What a talking fault sends while no command comes.
    void KeepTalking(TTransport& line);
    void Erase();
    void SetItem(TTransport& line, int item, const std::string& value);
    // A marker record at the next-write address, as a logger writes one when
    // a setting changes (when it fits in the sector being written).
    void WriteMarker(uint8_t kind, uint32_t value);

    std::vector<uint8_t> image_;
    size_t next_;
    uint32_t format_;         // the fields
    uint32_t layoutFlags_;    // the variant layout's flags, 0 for the standard layout
    uint32_t period_ = 50;    // tenths of a second
    uint32_t distance_ = 0;   // tenths of a metre
    uint32_t speed_ = 0;      // tenths of km/h
    uint32_t whenFull_ = 1;   // 1 overwrite, 2 stop
    TEmulatorFaults faults_;
    bool logging_ = true;
    bool erased_ = false;
    bool stalled_ = false;
    bool hungUp_ = false;
    bool chattering_ = false;
    std::optional<size_t> emptyChunksAt_;
    const std::atomic<bool>* stop_ = nullptr;
    int reads_ = 0;
    size_t memoryBytesSent_ = 0;
    size_t bytesSent_ = 0;
    size_t bytesReceived_ = 0;
    std::vector<std::string> commands_;
};

}  // namespace trelvix::halvo
