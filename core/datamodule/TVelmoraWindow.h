#pragma once
// What the track data module asks of the main window. The window implements
// the calls it needs; every call does nothing by default, so the tool and the
// tests run the data module without one.
#include "core/app/DateTime.h"
#include "core/stats/TSummaryTexts.h"

#include <optional>
#include <string>

namespace trelvix {

class TVelmoraWindow {
public:
    virtual ~TVelmoraWindow() = default;
    // ButtonFiltering's picture: 0 inactive, 1 active.
    virtual void SetFilteringPicture(int /*picture*/) {}
    // ShowParameters: the summary labels, and the date and time pickers for
    // each range bound that is given (only bounds above 0 are).
    virtual void ShowParameters(const TSummaryTexts& /*texts*/, std::optional<TDateTime> /*rangeStart*/,
                                std::optional<TDateTime> /*rangeEnd*/) {}
    // Bring the grid panel spnlGPSData to the front, filling the view area.
    virtual void ShowGridPanel() {}
    // A message for the user that needs no answer (a log kept as another
    // program left it on disk, rather than rewritten sorted).
    virtual void ShowNote(const std::string& /*text*/) {}
};

}  // namespace trelvix
