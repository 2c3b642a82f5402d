#include "core/track/TNavFile.h"

#include "core/app/NumberFormat.h"
#include "core/app/SafeFile.h"
#include "core/app/TrelvixError.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace trelvix {

namespace {

std::string TooLongText(std::string_view line) {
    return "CSV string is too long: " + std::string(line.substr(0, 40)) + "...";
}

std::string TooManyValuesText(std::string_view line) {
    return "CSV string has more than " + std::to_string(TNavFile::MaxValues) + " values: " +
           std::string(line.substr(0, 40)) + "...";
}

// A text value: surrounding quotes dropped, doubled quotes made single, cut.
std::string TextValue(std::string_view raw, size_t maxLength) {
    std::string out;
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
        raw = raw.substr(1, raw.size() - 2);
        out.reserve(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) {
            out.push_back(raw[i]);
            if (raw[i] == '"' && i + 1 < raw.size() && raw[i + 1] == '"') ++i;
        }
    } else {
        out.assign(raw);
    }
    if (out.size() > maxLength) out.resize(maxLength);
    return out;
}

char LetterValue(std::string_view raw) {
    const std::string text = TextValue(raw, 1);
    return text.empty() ? 0 : text[0];
}

}  // namespace

TNavFile::~TNavFile() { CloseIgnoringErrors(); }

void TNavFile::Reset() {
    content_ = {};
    lines_.clear();
    lines_.shrink_to_fit();
    points_.clear();
    points_.shrink_to_fit();
    order_.clear();
    order_.shrink_to_fit();
    active_ = false;
    changed_ = false;
}

TTrackPoint TNavFile::ParseLine(std::string_view line) {
    std::string_view values[FieldCount];
    size_t count = 0;
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size()) {
            const char c = line[i];
            if (c == '"') quoted = !quoted;
            if (c != ',' || quoted) continue;
        }
        if (count < FieldCount) values[count] = line.substr(start, i - start);
        if (++count > MaxValues) throw ETrelvixError(TErrorKind::Format, TooManyValuesText(line));
        start = i + 1;
    }

    TTrackPoint p;
    p.SetAllNull();
    if (!values[0].empty())
        if (auto t = ParseLogDateTime(values[0])) {
            p.GPS_DATETIME = *t;
            p.SetNull(TField::GPS_DATETIME, false);
        }
    auto number = [&](TField f, std::string_view raw, double& into) {
        if (raw.empty()) return;
        if (auto v = TryStrToFloat(raw)) {
            into = *v;
            p.SetNull(f, false);
        }
    };
    auto whole = [&](TField f, std::string_view raw, int32_t& into) {
        if (raw.empty()) return;
        if (auto v = TryStrToInt(raw)) {
            into = *v;
            p.SetNull(f, false);
        }
    };
    number(TField::LONGITUDE, values[1], p.LONGITUDE);
    p.EW = LetterValue(values[2]);
    p.SetNull(TField::EW, false);
    number(TField::LATITUDE, values[3], p.LATITUDE);
    p.NS = LetterValue(values[4]);
    p.SetNull(TField::NS, false);
    whole(TField::ALTITUDE, values[5], p.ALTITUDE);
    number(TField::SPEED, values[6], p.SPEED);
    whole(TField::MODE, values[7], p.MODE);
    whole(TField::JOURNEY_INDEX, values[8], p.JOURNEY_INDEX);
    if (!values[9].empty()) p.PATH = TextValue(values[9], TTrackPoint::PathLength);
    if (!values[10].empty()) p.FILENAME = TextValue(values[10], TTrackPoint::PathLength);
    if (!values[11].empty()) p.RESERVED = TextValue(values[11], TTrackPoint::PathLength);
    p.SetNull(TField::PATH, false);
    p.SetNull(TField::FILENAME, false);
    p.SetNull(TField::RESERVED, false);
    return p;
}

size_t TNavFile::LineLength(std::string_view text) {
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') quoted = !quoted;
        else if ((c == '\r' || c == '\n') && !quoted) return i;
    }
    return text.size();
}

void TNavFile::Open(const std::filesystem::path& file) {
    Reset();
    file_ = file;
    try {
        ReadWholeFile(file, content_, "Can't read CSV file " + file.string());
        const std::string_view text = content_.View();
        // Reserve for the line count so the vectors grow once.
        const auto lf = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
        const auto cr = static_cast<size_t>(std::count(text.begin(), text.end(), '\r'));
        const size_t estimate = std::max(lf, cr) + 1;
        lines_.reserve(estimate);
        points_.reserve(estimate);
        size_t pos = 0;
        while (pos < text.size()) {
            const size_t start = pos;
            const size_t length = LineLength(text.substr(start));
            pos = start + length;
            if (pos < text.size()) {  // consume the line end: CR, LF or CR LF
                if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') pos += 2;
                else ++pos;
            }
            if (length == 0) continue;  // empty line
            const std::string_view line = text.substr(start, length);
            if (line.size() > MaxLineLength) throw ETrelvixError(TErrorKind::Format, TooLongText(line));
            points_.push_back(ParseLine(line));
            lines_.push_back(start);
        }
    } catch (...) {
        Reset();
        throw;
    }
    order_.resize(points_.size());
    std::iota(order_.begin(), order_.end(), 0u);
    active_ = true;
}

void TNavFile::SortByDateTime() {
    if (!active_) return;
    auto key = [this](uint32_t i) { return TimeSortKey(points_[i]); };
    const bool sorted = std::is_sorted(order_.begin(), order_.end(),
                                       [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
    if (!sorted) {
        std::vector<std::pair<double, uint32_t>> keyed(order_.size());
        for (size_t i = 0; i < order_.size(); ++i) keyed[i] = {key(order_[i]), order_[i]};
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); ++i) order_[i] = keyed[i].second;
    }
    changed_ = true;
}

std::string_view TNavFile::Line(size_t i) const {
    const std::string_view rest = content_.View().substr(lines_[order_[i]]);
    return rest.substr(0, LineLength(rest));
}

std::vector<TTrackPoint> TNavFile::CopyRecords() const {
    std::vector<TTrackPoint> out;
    out.reserve(order_.size());
    for (uint32_t i : order_) out.push_back(points_[i]);
    return out;
}

void TNavFile::Close() {
    if (active_ && changed_) {
        TAtomicFileWriter writer(file_, "Unable to write to csv file " + file_.string());
        for (size_t i = 0; i < order_.size(); ++i) {
            writer.Write(Line(i));
            writer.Write("\r\n");
        }
        writer.Commit();
    }
    Reset();
}

void TNavFile::CloseIgnoringErrors() noexcept {
    try {
        Close();
    } catch (...) {
        Reset();
    }
}

}  // namespace trelvix
