#include "core/stats/TJourneyStatistics.h"

#include "core/stats/GeodesicDistance.h"
#include "core/app/NumberFormat.h"
#include "core/app/TSecondCore.h"
#include "core/track/TTrackTable.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <thread>

namespace trelvix {

namespace {

void AppendTwoDigits(std::string& out, int64_t value) {
    if (value < 10) out.push_back('0');
    AppendInt(out, value);
}

int32_t TruncateToInt32(long double value) {
    // A whole number as the label shows it; kept in range for absurd logs.
    constexpr long double Low = std::numeric_limits<int32_t>::min();
    constexpr long double High = std::numeric_limits<int32_t>::max();
    if (!(value > Low)) return std::numeric_limits<int32_t>::min();
    if (!(value < High)) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

}  // namespace

std::string TimeSpend(double spanInDays) {
    if (!(spanInDays > 0)) return "00:00:00";
    // To the nearest millisecond, as the date-time conversion splits it; the
    // milliseconds are then dropped.
    const auto ms = static_cast<int64_t>(std::llround(spanInDays * SecondsPerDay * 1000.0));
    const int64_t seconds = ms / 1000;
    std::string out;
    AppendTwoDigits(out, seconds / 3600);
    out.push_back(':');
    AppendTwoDigits(out, seconds / 60 % 60);
    out.push_back(':');
    AppendTwoDigits(out, seconds % 60);
    return out;
}

double TimeSpendInHour(double seconds) { return seconds > 0 ? seconds / 3600.0 : 0.0; }

int64_t TJourneyStatistics::MovingStepMs(TDateTime previous, TDateTime time) {
    // To the millisecond, as the log's times are kept, so a one-second step
    // counts exactly one second.
    const double ms = std::nearbyint((time - previous) * SecondsPerDay * 1000.0);
    if (ms >= MinStepMs && ms <= MaxStepMs) return static_cast<int64_t>(ms);
    return MinStepMs;
}

void TJourneyStatistics::ResetParameters() { *this = TJourneyStatistics(); }

int32_t TJourneyStatistics::WholeSpeed(const TTrackPoint& point) {
    const std::optional<double> speed = RoundedSpeed(point);
    if (!speed || !(*speed >= std::numeric_limits<int32_t>::min() && *speed <= std::numeric_limits<int32_t>::max()))
        return Missing;
    return static_cast<int32_t>(*speed);
}

double TJourneyStatistics::SignedLongitude(const TTrackPoint& point) {
    if (point.IsNull(TField::LONGITUDE)) return Missing;
    return point.EW == 'W' ? -point.LONGITUDE : point.LONGITUDE;
}

double TJourneyStatistics::SignedLatitude(const TTrackPoint& point) {
    if (point.IsNull(TField::LATITUDE)) return Missing;
    return point.NS == 'S' ? -point.LATITUDE : point.LATITUDE;
}

void TJourneyStatistics::JourneyStatistic(const TTrackPoint& point, TMeasureUnit mesureUnit) {
    const int32_t speed = WholeSpeed(point);
    if (speed > HighestSpeed) HighestSpeed = speed;

    const bool anchor = fed_++ % AnchorEvery == 0;
    const double longitude = SignedLongitude(point);
    const double latitude = SignedLatitude(point);
    if (longitude != Missing && latitude != Missing) {
        if (PreviousLongitude == Missing || PreviousLatitude == Missing) {
            PreviousLongitude = longitude;
            PreviousLatitude = latitude;
            track_.Start(latitude, longitude);
        } else if (longitude != PreviousLongitude || latitude != PreviousLatitude) {
            const auto d = static_cast<double>(track_.DistanceTo(mesureUnit, latitude, longitude, anchor));
            // Where two positions meet on the globe (a whole turn of
            // longitude apart) the formula divides zero by zero; such a step
            // is skipped like a zero one.
            if (d != 0 && std::isfinite(d)) {
                if (addends_) addends_->Distances.push_back(d);
                else TotalDistance += d;
                PreviousLongitude = longitude;
                PreviousLatitude = latitude;
                track_.Accept();
            }
        }
    }

    const TDateTime time = point.DateTimeOr(0);
    if (PreviousTime == 0) {
        PreviousTime = time;
    } else {
        const double step = time - PreviousTime;
        if (addends_) addends_->TripTimes.push_back(step);
        else TripTime += step;
        tripTimeSet_ = true;
        if (speed > 0) {
            ++MovingCount;
            MovingMs += MovingStepMs(PreviousTime, time);
            movingTimeSet_ = true;
            if (addends_) addends_->DistancesAtLastMove = addends_->Distances.size();
            else distanceAtLastMove_ = TotalDistance;
        }
        PreviousTime = time;
    }

    if (point.IsNull(TField::ALTITUDE) || point.ALTITUDE == Missing) return;
    if (point.ALTITUDE > HighestAltitude) HighestAltitude = point.ALTITUDE;
    if (point.ALTITUDE < LowestAltitude) LowestAltitude = point.ALTITUDE;
}

size_t TJourneyStatistics::SplitPoint(const TTrackTable& table, size_t begin, size_t end) const {
    // An anchor past the middle where the position has just moved: the first
    // piece then takes a step into it and starts its sines afresh there, as
    // the second piece does. fed_ counts the points before `begin`.
    const size_t n = end - begin;
    size_t at = n / 2;
    at += (AnchorEvery - (fed_ + at) % AnchorEvery) % AnchorEvery;
    for (; at < n - n / 4; at += AnchorEvery) {
        const TTrackPoint& before = table.Row(begin + at - 1);
        const TTrackPoint& point = table.Row(begin + at);
        const double longitude = SignedLongitude(point), latitude = SignedLatitude(point);
        if (longitude == Missing || latitude == Missing) continue;
        if (longitude != SignedLongitude(before) || latitude != SignedLatitude(before)) return begin + at;
    }
    return end;
}

size_t TJourneyStatistics::JourneyStatistics(const TTrackTable& table, TMeasureUnit mesureUnit, size_t splitAbove,
                                             size_t round) {
    const size_t n = table.ViewCount();
    if (n < std::max<size_t>(splitAbove, 4) || std::thread::hardware_concurrency() <= 1) {
        for (size_t i = 0; i < n; ++i) JourneyStatistic(table.Row(i), mesureUnit);
        return n;
    }
    // Rounds of `round` points; a short last one joins the round before.
    round = std::max<size_t>(round, 4);
    TSecondCore second;  // one helper for every round
    size_t firstSplit = n;
    for (size_t begin = 0; begin < n;) {
        const size_t end = n - begin < 2 * round ? n : begin + round;
        const size_t split = AddInTwoPieces(table, mesureUnit, begin, end, second);
        if (begin == 0) firstSplit = split < end ? split : n;
        begin = end;
    }
    return firstSplit;
}

size_t TJourneyStatistics::AddInTwoPieces(const TTrackTable& table, TMeasureUnit mesureUnit, size_t begin,
                                          size_t end, TSecondCore& second) {
    const size_t split = second.Started() ? SplitPoint(table, begin, end) : end;
    if (split >= end) {
        for (size_t i = begin; i < end; ++i) JourneyStatistic(table.Row(i), mesureUnit);
        return end;
    }
    // The second piece starts at the split point as a pass of its own does;
    // after that point both pieces must stand at the same place with the same
    // sines, or its steps are not the ones this pass would take.
    TJourneyStatistics piece, atSplit;
    TAddends addends;
    piece.fed_ = fed_ + (split - begin);
    piece.addends_ = &addends;
    std::exception_ptr failed;
    second.Post([&] {
        try {
            addends.Distances.reserve(end - split);
            addends.TripTimes.reserve(end - split);
            piece.JourneyStatistic(table.Row(split), mesureUnit);
            atSplit = piece;
            for (size_t i = split + 1; i < end; ++i) piece.JourneyStatistic(table.Row(i), mesureUnit);
        } catch (...) {
            failed = std::current_exception();
        }
    });
    try {
        for (size_t i = begin; i <= split; ++i) JourneyStatistic(table.Row(i), mesureUnit);
    } catch (...) {
        second.Wait();  // the helper's piece refers to this frame
        throw;
    }
    second.Wait();
    const bool met = !failed && PreviousLongitude == atSplit.PreviousLongitude &&
                     PreviousLatitude == atSplit.PreviousLatitude && PreviousTime == atSplit.PreviousTime &&
                     track_.SameState(atSplit.track_);
    if (met) {
        Join(piece, addends);
        return split;
    }
    // Rare (the step into the split point was skipped): go on alone.
    for (size_t i = split + 1; i < end; ++i) JourneyStatistic(table.Row(i), mesureUnit);
    return end;
}

void TJourneyStatistics::Join(const TJourneyStatistics& piece, const TAddends& addends) {
    long double atLastMove = TotalDistance;
    for (size_t i = 0; i < addends.Distances.size(); ++i) {
        TotalDistance += addends.Distances[i];
        if (i + 1 == addends.DistancesAtLastMove) atLastMove = TotalDistance;
    }
    for (const double step : addends.TripTimes) TripTime += step;
    tripTimeSet_ = tripTimeSet_ || piece.tripTimeSet_;
    if (piece.movingTimeSet_) {
        MovingCount += piece.MovingCount;
        MovingMs += piece.MovingMs;
        movingTimeSet_ = true;
        distanceAtLastMove_ = atLastMove;
    }
    HighestSpeed = std::max(HighestSpeed, piece.HighestSpeed);
    HighestAltitude = std::max(HighestAltitude, piece.HighestAltitude);
    LowestAltitude = std::min(LowestAltitude, piece.LowestAltitude);
    PreviousLongitude = piece.PreviousLongitude;
    PreviousLatitude = piece.PreviousLatitude;
    PreviousTime = piece.PreviousTime;
    track_ = piece.track_;
    fed_ = piece.fed_;
}

double TJourneyStatistics::MovingTime() const { return MovingMs / 1000.0 * OneSecond; }

int32_t TJourneyStatistics::AverageSpeed() const {
    // The distance when the last moving point came, over the moving hours then.
    const double hours = TimeSpendInHour(MovingMs / 1000.0);
    return movingTimeSet_ && hours > 0 ? TruncateToInt32(distanceAtLastMove_ / hours) : 0;
}

void TJourneyStatistics::RoundTotalDistance() { TotalDistance = RoundHalfEvenTo(TotalDistance, 2); }

std::string TJourneyStatistics::TripTimeText() const { return tripTimeSet_ ? TimeSpend(TripTime) : "0:0:0"; }

std::string TJourneyStatistics::MovingTimeText() const {
    return movingTimeSet_ ? TimeSpend(MovingTime()) : "0:0:0";
}

}  // namespace trelvix
