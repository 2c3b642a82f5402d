#pragma once
// The flags that say what the window's views show. The data module owns
// them, so the tree selection, the map view and the photo mappings read and
// write one copy:
// - MapCurrent: the map page and the charts match the current selection.
//   Set by the map view after showing a new page; cleared by a change of
//   the tree selection and by the photo mappings.
// - MappedNodeIndex: the tree position the page was last shown for (-1 for
//   none). A new walk needs MapCurrent clear and another node selected.
// - MappingRun: an automatic photo mapping may go on. Written by the window's
//   thread, read by the mapping worker before each photo.
#include <atomic>

namespace trelvix {

struct TViewFlags {
    bool MapCurrent = false;
    int MappedNodeIndex = -1;
    std::atomic<bool> MappingRun{false};
};

}  // namespace trelvix
