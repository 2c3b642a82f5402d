// The journey tree operations of the track data module.
#include "core/track/TTableWalk.h"
#include "core/datamodule/TdmVelmora.h"
#include "core/app/NumberFormat.h"
#include "core/app/TrelvixError.h"

#include <array>
#include <cstdio>
#include <unordered_map>

namespace trelvix {

std::string TdmVelmora::JourneyLabel(int32_t journey, TDateTime firstTime) {
    // Three digits at least; a negative number keeps its sign in front
    // ("-05"), so the number part reads back.
    char number[16];
    std::snprintf(number, sizeof number, "%03d", static_cast<int>(journey));
    std::string label(number);
    label.push_back('.');
    AppendLogDateTime(label, firstTime);
    return label;
}

std::string TdmVelmora::ModeNodeText(const TTrackPoint& point) const {
    const int32_t mode = point.IsNull(TField::MODE) ? 1 : point.MODE;
    if (const std::string* name = ModeNames.Name(mode)) return *name;
    return IntToStr(mode);  // no name for it: the node carries the number
}

std::optional<int32_t> TdmVelmora::ModeOfNodeText(std::string_view text) const {
    if (auto mode = ModeNames.ModeOf(text)) return *mode;
    return TryStrToInt(text);
}

const TJourneyNode* TdmVelmora::CreateDBTree(TJourneyTree& tree, const TTextCompare& less) {
    TTableWalk walk(CDSVelmora);
    walk.KeepPosition();
    tree.Clear();
    // New nodes: a position in the old tree says nothing about what the page shows.
    Flags.MappedNodeIndex = -1;

    // Each journey's label, fixed by its first point in time order: journeys
    // that overlap in time take turns in the view, and each stays one node.
    std::unordered_map<int32_t, std::string> labels;
    bool haveJourney = false;
    int32_t cachedJourney = 0;
    const std::string* cachedLabel = nullptr;
    // Consecutive points with the same mode and label share their node, so
    // the path is inserted once per run of points, not once per point.
    const TJourneyNode* lastLeaf = nullptr;
    int32_t lastMode = 0;
    for (size_t i = 0; i < CDSVelmora.ViewCount(); ++i) {
        const TTrackPoint& point = CDSVelmora.Row(i);
        const int32_t journey = point.IsNull(TField::JOURNEY_INDEX) ? 0 : point.JOURNEY_INDEX;
        bool newLabel = false;
        if (!haveJourney || journey != cachedJourney) {
            haveJourney = true;
            cachedJourney = journey;
            auto [label, added] = labels.try_emplace(journey);
            if (added) label->second = JourneyLabel(journey, point.DateTimeOr(0));
            cachedLabel = &label->second;
            newLabel = true;
        }
        const int32_t mode = point.IsNull(TField::MODE) ? 1 : point.MODE;
        if (lastLeaf && !newLabel && mode == lastMode) continue;
        const std::string modeText = ModeNodeText(point);
        const std::array<std::string_view, 3> path{"All", modeText, *cachedLabel};
        lastLeaf = tree.AddTreePath(path);
        lastMode = mode;
    }
    tree.Sort(less);

    const TJourneyNode* selected = nullptr;
    if (CDSVelmora.ViewCount() > 1) {
        selected = tree.FlatNode(1);
        if (!selected) selected = tree.FlatNode(0);
        if (selected) TreeView1Change(*selected);
    }
    CDSVelmora.First();
    return selected;
}

std::optional<int> TdmVelmora::TreeView1GetImageIndex(const TJourneyNode& node) const {
    if (!CDSVelmora.HasPoints()) return std::nullopt;
    switch (node.Level()) {
        case 1: return ModeNames.ModeOf(node.Text()).value_or(0);
        case 2: return 5;
        default: return 0;
    }
}

void TdmVelmora::TreeView1Change(const TJourneyNode& node) {
    if (Window) Window->SetFilteringPicture(0);
    Filter.CustomFilter = false;
    switch (node.Level()) {
        case 0: Filter.Level = LevelAllModes; break;
        case 1:
            Filter.Level = LevelMode;
            if (auto mode = ModeOfNodeText(node.Text())) Filter.Mode = *mode;
            break;
        case 2: {
            const std::string& text = node.Text();
            int32_t journey = 0;
            if (!text.empty()) {
                const std::string number = text.substr(0, text.find('.'));
                const auto value = TryStrToInt(number);
                if (!value) throw ETrelvixError(TErrorKind::Format, "'" + number + "' is not a valid integer value");
                journey = *value;
            }
            Filter.Journey = journey;
            Filter.Level = LevelJourney;
            if (const TJourneyNode* parent = node.Parent())
                if (auto mode = ModeOfNodeText(parent->Text())) Filter.Mode = *mode;
            break;
        }
        default: break;
    }
    LogFiltering();
    PublishParameters();
    Flags.MapCurrent = false;
    if (Window) Window->ShowGridPanel();
}

void TdmVelmora::TreeView1Click(const TJourneyNode* selected) {
    if (selected && (Filter.Level == LevelLandmarks || Filter.CustomFilter)) TreeView1Change(*selected);
}

}  // namespace trelvix
