#include "core/export/TNMEA.h"

#include "core/app/MeasureUnit.h"
#include "core/app/NumberFormat.h"

#include <cmath>

namespace trelvix {

namespace {

constexpr double NotANumber = -9999;

double ReadNumber(std::string_view text, double otherwise) { return TryStrToFloat(text).value_or(otherwise); }

constexpr double Hundredths = 1e2;
constexpr double Millionths = 1e6;

// Rounded to the step 1/scale, halves to the even neighbour; in double, the
// conversion's own precision, and several times faster than the extended
// precision of the statistics' rounding.
double RoundTo(double value, double scale) { return RoundHalfEven(value * scale) / scale; }

void AppendTwoDigits(std::string& out, int value) {
    out.push_back(static_cast<char>('0' + value / 10 % 10));
    out.push_back(static_cast<char>('0' + value % 10));
}

// The properties keep 255 characters, so that is what the conversions see.
std::string_view Cut(std::string_view text) { return text.substr(0, TPropertyText::CutLength(text)); }

}  // namespace

std::string TNMEA::Convert(std::string_view input, double& degreeOut, double& minutesOut, double& secondsOut) {
    double v = ReadNumber(input, NotANumber);
    if (v == NotANumber) return "0";
    v = std::fabs(v);
    const double degree = std::trunc(v);
    const double minutesExact = (v - degree) * 60;
    // The whole parts come from the unrounded values; no carry is made, so
    // 120.1 (just below it in binary) gives the text 06 but 5 minutes 60 seconds.
    minutesOut = std::trunc(minutesExact);
    secondsOut = RoundTo((minutesExact - std::trunc(minutesExact)) * 60, Hundredths);
    degreeOut = degree;
    const double m = RoundTo(minutesExact, Millionths);
    std::string result = FloatToStr(degree);
    if (m < 10) result.push_back('0');
    AppendFloat(result, m);
    return result;
}

std::string TNMEA::ConvertLatitude(std::string_view text) {
    return Convert(text, LatitudeDegree, LatitudeMinutes, LatitudeSeconds);
}

std::string TNMEA::ConvertLongitude(std::string_view text) {
    return Convert(text, LongitudeDegree, LongitudeMinutes, LongitudeSeconds);
}

std::string TNMEA::SpeedToKnots(std::string_view text) {
    const double speed = ReadNumber(text, 0);
    if (speed == 0) return "0";
    return FloatToStr(RoundTo(speed / KmPerNauticalMile, Millionths));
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

void TNMEA::SetGPSDateTime(std::optional<TDateTime> time) {
    timeText_.clear();
    dateText_.clear();
    if (!time) return;
    const TDateTimeParts p = DecodeDateTime(*time);
    AppendTwoDigits(timeText_, p.hour);
    AppendTwoDigits(timeText_, p.minute);
    AppendTwoDigits(timeText_, p.second);
    AppendTwoDigits(dateText_, p.day);
    AppendTwoDigits(dateText_, p.month);
    AppendTwoDigits(dateText_, ((p.year % 100) + 100) % 100);
}

void TNMEA::AppendSentence(std::string& body) {
    body.resize(TPropertyText::CutLength(body));  // a body holds at most 255 characters
    std::string& out = text_.Tail();
    out.push_back('$');
    out.append(body);
    out.push_back('*');
    out.append(NmeaChecksum(body));
    out.append("\r\n");
    ++lines_;
}

void TNMEA::AddSentences() {
    std::string body;
    body.reserve(128);
    body.append("GPRMC,").append(timeText_).append(",A,").append(latitudeText_).append(",").append(ns_);
    body.append(",").append(longitudeText_).append(",").append(we_).append(",").append(knotsText_);
    body.append(",0.000000,").append(dateText_).append(",,");
    AppendSentence(body);
    body.assign("GPGGA,").append(timeText_).append(",").append(latitudeText_).append(",").append(ns_);
    body.append(",").append(longitudeText_).append(",").append(we_).append(",1,00,0.0,").append(altitude_);
    body.append(",M,0.0,M,,");
    AppendSentence(body);
    text_.Tail().append(GsaLine).append("\r\n");
    ++lines_;
    text_.Appended();
}

void TNMEA::Append(const TNMEA& other) {
    text_.Append(other.text_);
    lines_ += other.lines_;
}

}  // namespace trelvix
