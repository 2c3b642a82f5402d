#pragma once
// TNMEA: NMEA 0183 sentences for the exported points, three lines per point
// (RMC, GGA and a fixed GSA), and the program's decimal-degree to
// degree/minute/second conversion, which the EXIF writer uses on its own.
//
// Coordinates here are magnitudes beside their hemisphere letters, as the log
// keeps them; a negative text is taken by its magnitude, since an NMEA
// coordinate or an EXIF degree value has no sign of its own.
#include "core/export/TPropertyText.h"
#include "core/export/TTextBuffer.h"
#include "core/app/DateTime.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace trelvix {

class TNMEA {
public:
    static constexpr const char* GsaLine = "$GPGSA,A,3,,,,,,,,,,,,,0.0,0.0,0.0*32";

    TNMEA() = default;

    // Setters of the pending point; each derived text is made at once.
    void SetLongitude(std::string_view text);  // through ConvertLongitude
    void SetLatitude(std::string_view text);   // through ConvertLatitude
    void SetAltitude(std::string_view text) { altitude_ = text; }
    // A null time leaves the time and date fields empty.
    void SetGPSDateTime(std::optional<TDateTime> time);
    // The same from the time's decoded parts; null for a null time.
    void SetGPSDateTimeParts(const TDateTimeParts* parts);
    void SetSpeed(std::string_view text);      // through SpeedToKnots
    // The same from numbers, as their texts would read (FloatAsWritten):
    // what the exports hand, without writing and reading every number.
    // nullopt stands for a text that is no number.
    void SetLongitude(std::optional<double> value);
    void SetLatitude(std::optional<double> value);
    void SetSpeed(std::optional<double> value);
    void SetNS(std::string_view text) { ns_ = text; }
    void SetWE(std::string_view text) { we_ = text; }

    // Degrees, whole minutes and seconds (to 2 places) of the last conversion.
    double LatitudeDegree = 0;
    double LatitudeMinutes = 0;
    double LatitudeSeconds = 0;
    double LongitudeDegree = 0;
    double LongitudeMinutes = 0;
    double LongitudeSeconds = 0;

    // "22.618843" -> "2237.13058": degrees, then minutes to 6 places with a
    // "0" in front below 10. A text that is no number gives "0" and leaves
    // the three properties as they were.
    std::string ConvertLatitude(std::string_view text);
    std::string ConvertLongitude(std::string_view text);
    // km/h -> knots to 6 places; "0" for zero or a text that is no number.
    static std::string SpeedToKnots(std::string_view text);
    // Exclusive-or of the body's bytes as two upper-case hexadecimal digits.
    static std::string NmeaChecksum(std::string_view body);

    // Appends the RMC, GGA and GSA lines of the pending point.
    void AddSentences();
    size_t LineCount() const { return lines_; }
    // The lines, each followed by CR LF.
    std::string Text() const { return text_.Str(); }
    // Appends the lines of `other` (not streamed), as if added here.
    void Append(const TNMEA& other);
    // Writes the lines to `file` as they are made; SaveToFile(file) completes it.
    void StreamTo(const std::filesystem::path& file) { text_.StreamTo(file); }
    // Writes the lines, replacing `file` atomically; ETrelvixError on failure.
    void SaveToFile(const std::filesystem::path& file) { text_.SaveToFile(file); }

private:
    static std::string Convert(std::string_view text, double& degree, double& minutes, double& seconds);
    // Into `out`: "0" for nullopt.
    static void Convert(std::string& out, std::optional<double> value, double& degree, double& minutes,
                        double& seconds);
    static void SpeedToKnots(std::string& out, std::optional<double> speed);
    // The sentence's body lies in [body, end), after its '$': cut to 255
    // characters and closed with its checksum and CR LF; returns the new end.
    char* CloseSentence(char* body, char* end);
    static constexpr ptrdiff_t CloseLength = 5;  // "*hh" CR LF

    TPropertyText altitude_, ns_, we_;
    std::string latitudeText_, longitudeText_, knotsText_, timeText_, dateText_;
    TDateTimeParts textMinute_;  // the time timeText_ and dateText_ were made of
    std::string sentences_;  // room for a point's lines
    TTextBuffer text_;
    size_t lines_ = 0;
};

}  // namespace trelvix
