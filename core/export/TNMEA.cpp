#include "core/export/TNMEA.h"

#include "core/app/MeasureUnit.h"
#include "core/app/NumberFormat.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace trelvix {

namespace {

constexpr double NotANumber = -9999;

constexpr double Hundredths = 1e2;
constexpr double Millionths = 1e6;

// Rounded to the step 1/scale, halves to the even neighbour; in double, the
// conversion's own precision, and several times faster than the extended
// precision of the statistics' rounding.
double RoundTo(double value, double scale) { return RoundHalfEven(value * scale) / scale; }

// "hhmmss" or "ddmmyy": three numbers of two digits (the last two of each).
void AssignSixDigits(std::string& out, int a, int b, int c) {
    const char text[] = {static_cast<char>('0' + a / 10 % 10), static_cast<char>('0' + a % 10),
                         static_cast<char>('0' + b / 10 % 10), static_cast<char>('0' + b % 10),
                         static_cast<char>('0' + c / 10 % 10), static_cast<char>('0' + c % 10)};
    out.assign(text, sizeof text);
}

// The properties keep 255 characters, so that is what the conversions see.
std::string_view Cut(std::string_view text) { return text.substr(0, TPropertyText::CutLength(text)); }

}  // namespace

void TNMEA::Convert(std::string& out, std::optional<double> value, double& degreeOut, double& minutesOut,
                    double& secondsOut) {
    if (!value || *value == NotANumber) {
        out.push_back('0');
        return;
    }
    const double v = std::fabs(*value);
    const double degree = std::trunc(v);
    const double minutesExact = (v - degree) * 60;
    // The whole parts come from the unrounded values; no carry is made, so
    // 120.1 (just below it in binary) gives the text 06 but 5 minutes 60 seconds.
    minutesOut = std::trunc(minutesExact);
    secondsOut = RoundTo((minutesExact - std::trunc(minutesExact)) * 60, Hundredths);
    degreeOut = degree;
    const double millionths = RoundHalfEven(minutesExact * Millionths);  // RoundTo, not yet divided
    // The degrees are whole: below 15 digits their text is that whole number.
    if (degree < 1e15) AppendInt(out, static_cast<int64_t>(degree));
    else AppendFloat(out, degree);
    if (millionths / Millionths < 10) out.push_back('0');
    AppendMillionths(out, millionths);
}

std::string TNMEA::Convert(std::string_view input, double& degreeOut, double& minutesOut, double& secondsOut) {
    std::string result;
    Convert(result, TryStrToFloat(input), degreeOut, minutesOut, secondsOut);
    return result;
}

std::string TNMEA::ConvertLatitude(std::string_view text) {
    return Convert(text, LatitudeDegree, LatitudeMinutes, LatitudeSeconds);
}

std::string TNMEA::ConvertLongitude(std::string_view text) {
    return Convert(text, LongitudeDegree, LongitudeMinutes, LongitudeSeconds);
}

void TNMEA::SpeedToKnots(std::string& out, std::optional<double> speed) {
    if (!speed || *speed == 0) {
        out.push_back('0');
        return;
    }
    AppendMillionths(out, RoundHalfEven(*speed / KmPerNauticalMile * Millionths));
}

std::string TNMEA::SpeedToKnots(std::string_view text) {
    std::string result;
    SpeedToKnots(result, TryStrToFloat(text));
    return result;
}

std::string TNMEA::NmeaChecksum(std::string_view body) {
    unsigned char sum = 0;
    for (char c : body) sum = static_cast<unsigned char>(sum ^ static_cast<unsigned char>(c));
    static constexpr char Hex[] = "0123456789ABCDEF";
    return {Hex[sum >> 4], Hex[sum & 15]};
}

void TNMEA::SetLongitude(std::string_view text) { longitudeText_ = ConvertLongitude(Cut(text)); }
void TNMEA::SetLatitude(std::string_view text) { latitudeText_ = ConvertLatitude(Cut(text)); }
void TNMEA::SetSpeed(std::string_view text) { knotsText_ = SpeedToKnots(Cut(text)); }

void TNMEA::SetLongitude(std::optional<double> value) {
    longitudeText_.clear();
    Convert(longitudeText_, value, LongitudeDegree, LongitudeMinutes, LongitudeSeconds);
}

void TNMEA::SetLatitude(std::optional<double> value) {
    latitudeText_.clear();
    Convert(latitudeText_, value, LatitudeDegree, LatitudeMinutes, LatitudeSeconds);
}

void TNMEA::SetSpeed(std::optional<double> value) {
    knotsText_.clear();
    SpeedToKnots(knotsText_, value);
}

void TNMEA::SetGPSDateTime(std::optional<TDateTime> time) {
    if (!time) return SetGPSDateTimeParts(nullptr);
    const TDateTimeParts parts = DecodeDateTime(*time);
    SetGPSDateTimeParts(&parts);
}

void TNMEA::SetGPSDateTimeParts(const TDateTimeParts* parts) {
    if (!parts) {
        timeText_.clear();
        dateText_.clear();
        return;
    }
    const TDateTimeParts& p = *parts;
    // Within the minute of the last time only the seconds change.
    if (!timeText_.empty() && p.minute == textMinute_.minute && p.hour == textMinute_.hour &&
        p.day == textMinute_.day && p.month == textMinute_.month && p.year == textMinute_.year) {
        timeText_[4] = static_cast<char>('0' + p.second / 10 % 10);
        timeText_[5] = static_cast<char>('0' + p.second % 10);
        return;
    }
    AssignSixDigits(timeText_, p.hour, p.minute, p.second);
    AssignSixDigits(dateText_, p.day, p.month, ((p.year % 100) + 100) % 100);
    textMinute_ = p;
}

char* TNMEA::CloseSentence(char* body, char* end) {
    end = body + TPropertyText::CutLength(std::string_view(body, static_cast<size_t>(end - body)));  // at most 255 characters
    // The checksum eight bytes at a time: the exclusive-or of the words'
    // bytes is that of all the bytes.
    const size_t n = static_cast<size_t>(end - body);
    uint64_t word = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, body + i, 8);
        word ^= w;
    }
    unsigned sum = 0;
    for (; i < n; ++i) sum ^= static_cast<unsigned char>(body[i]);
    for (int b = 0; b < 64; b += 8) sum ^= static_cast<unsigned>(word >> b) & 0xFF;
    static constexpr char Hex[] = "0123456789ABCDEF";
    const char tail[CloseLength] = {'*', Hex[sum >> 4], Hex[sum & 15], '\r', '\n'};
    ++lines_;
    return PutText(end, std::string_view(tail, sizeof tail));
}

void TNMEA::AddSentences() {
    // The three lines are made in a scratch of room enough and appended at
    // once: a million points make two million sentences.
    const size_t fields = timeText_.size() + latitudeText_.size() + ns_.View().size() + longitudeText_.size() +
                          we_.View().size();
    const size_t room = 2 * fields + knotsText_.size() + dateText_.size() + altitude_.View().size() + 256;
    if (sentences_.size() < room) sentences_.resize(room);
    char* const start = sentences_.data();
    char* t = start;
    *t++ = '$';
    char* body = t;
    t = PutText(t, "GPRMC,");
    t = PutText(t, timeText_);
    t = PutText(t, ",A,");
    // The position, which the GGA line repeats: copied whole unless the
    // RMC line was cut inside it.
    auto putPosition = [this](char* at) {
        at = PutText(at, latitudeText_);
        *at++ = ',';
        at = PutText(at, ns_);
        *at++ = ',';
        at = PutText(at, longitudeText_);
        *at++ = ',';
        return PutText(at, we_);
    };
    const char* const position = t;
    t = putPosition(t);
    const std::string_view positionText(position, static_cast<size_t>(t - position));
    *t++ = ',';
    t = PutText(t, knotsText_);
    t = PutText(t, ",0.000000,");
    t = PutText(t, dateText_);
    t = PutText(t, ",,");
    t = CloseSentence(body, t);
    const bool positionWhole = t - CloseLength >= positionText.data() + positionText.size();
    *t++ = '$';
    body = t;
    t = PutText(t, "GPGGA,");
    t = PutText(t, timeText_);
    *t++ = ',';
    t = positionWhole ? PutText(t, positionText) : putPosition(t);
    t = PutText(t, ",1,00,0.0,");
    t = PutText(t, altitude_);
    t = PutText(t, ",M,0.0,M,,");
    t = CloseSentence(body, t);
    static constexpr std::string_view Gsa = GsaLine;
    t = PutText(t, Gsa);
    t = PutText(t, "\r\n");
    ++lines_;
    text_.Append(std::string_view(start, static_cast<size_t>(t - start)));
}

void TNMEA::Append(const TNMEA& other) {
    text_.Append(other.text_);
    lines_ += other.lines_;
}

}  // namespace trelvix
