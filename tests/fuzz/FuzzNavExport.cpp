// A log read as the tool reads it (its sort on two cores the same as on
// one), filtered by one of the selections, shown
// as the tree and the summary, and exported in one of the five formats.
// The selection and the format come from a hash of the input, so the
// fuzzer reaches every pair without a header of its own in the log.
#include "tests/fuzz/FuzzSupport.h"
#include "tool/Selection.h"
#include "core/app/TrelvixError.h"
#include "core/datamodule/TdmVelmora.h"
#include "core/export/ExportFormat.h"
#include "core/export/ExportToFile.h"
#include "core/track/TJourneyTree.h"
#include "core/track/TNavFile.h"

#include <string>

using namespace trelvix;

namespace {

tool::TSelection SelectionFor(uint32_t knob, const TdmVelmora& dm) {
    using TKind = tool::TSelection::TKind;
    tool::TSelection s;
    const TTrackTable& table = dm.CDSVelmora;
    const size_t rows = table.RowCount();
    // Mode, journey and range taken from points of the log, so the view is not always empty.
    const TTrackPoint* first = rows ? &table.OrderedRow(knob % rows) : nullptr;
    const TTrackPoint* last = rows ? &table.OrderedRow((knob / 7) % rows) : nullptr;
    switch (knob % 5) {
        case 0: s.Kind = TKind::AllModes; break;
        case 1: s.Kind = TKind::Landmarks; break;
        case 2:
            s.Kind = TKind::Mode;
            s.Mode = first ? first->MODE : 1;
            break;
        case 3:
            s.Kind = TKind::Journey;
            s.Mode = first ? first->MODE : 1;
            s.Journey = first ? first->JOURNEY_INDEX : 1;
            break;
        default:
            s.Kind = TKind::Range;
            s.From = first ? first->GPS_DATETIME : 0;
            s.To = last ? last->GPS_DATETIME : 0;
            s.SpeedMin = static_cast<int32_t>(knob >> 24) - 128;
            s.SpeedMax = s.SpeedMin + static_cast<int32_t>((knob >> 16) & 0xFF) * 4;
            break;
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path folder = fuzz::FreshTempDir();
    const std::filesystem::path log = folder / "gps_log.nav";
    fuzz::WriteBytes(log, fuzz::AsText(data, size));
    const uint32_t knob = fuzz::InputHash(data, size);

    TdmVelmora dm;
    dm.Settings.RecordInterval = 1 + static_cast<int32_t>((knob >> 8) % 3);
    dm.Settings.MesureUnit = MeasureUnits[(knob >> 12) % 3];
    // tool::LoadLog's steps without its printing of the warnings, which would
    // drown the fuzzer's own lines: read-only layer, load, warnings, discard.
    dm.CSVDSVelmora.SetReadOnly(true);
    try {
        dm.LoadNav(log);
    } catch (const ETrelvixError&) {
        return 0;  // a log the reader refuses, with a message: what it should do
    }
    for (const std::string& warning : dm.CSVDSVelmora.Warnings())
        FUZZ_CHECK(!warning.empty());  // a warning always says what and where
    dm.CSVDSVelmora.Discard();
    // The sort on two cores (here for any length) gives the order of one.
    // A file whose head reads as another track format went to the importer,
    // not to the log reader, so it has no such sort.
    if (!dm.Imported) {
        std::vector<uint32_t> orders[2];
        for (size_t split : {size_t{0}, TNavFile::SortSplitAbove}) {
            TNavFile file;
            file.SetReadOnly(true);
            file.Open(log);
            file.SortByDateTime(split);
            orders[split != 0] = file.Order();
            file.Discard();
        }
        FUZZ_CHECK(orders[0] == orders[1]);
    }
    tool::ApplySelection(dm, SelectionFor(knob, dm));
    (void)dm.ShowParameters();
    TJourneyTree tree;
    dm.CreateDBTree(tree);

    const int32_t format = ExportNav + static_cast<int32_t>((knob >> 4) % 5);
    const std::filesystem::path out = folder / ("export" + std::string(ExportExtension(format)));
    ExportViewToFile(dm, format, out, "export");
    return 0;
}
