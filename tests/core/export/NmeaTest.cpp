/*
 * Tests TNMEA, which turns decimal-degree texts or numbers into the degree-and-minute fields of
 * NMEA sentences, converts speeds to knots and computes checksums. For each point it appends an
 * RMC line, a GGA line and the fixed GSA line to its text. A test builds a TNMEA, sets its fields
 * through the Set methods and calls AddSentences, then compares Text() or the saved bytes with the
 * expected lines. The degree, minute and second properties are side results of the conversions and
 * are checked alongside the texts.
 */
#include "core/export/TNMEA.h"

#include "tests/core/export/ExportFiles.h"
#include "core/app/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace trelvix {
namespace {

using test::Expected;
using test::SavedBytes;

// Each input goes through both conversions, so latitude and longitude must give the same text and
// the same properties. Worked: 22.618843 has 0.618843*60 = 37.13058 minutes, written after the
// unpadded degrees as 2237.13058. The seconds, 0.13058*60 = 7.8348, come to 7.83 at two places.
// Minutes keep two digits (0.5 gives 030) and trailing zeros drop (22.5 gives 2230).
TEST(NMEA, ConvertsDecimalDegreesToDegreesAndMinutes) {
    struct TCase {
        const char* Input;
        const char* Text;
        double Degree, Minutes, Seconds;
    };
    const TCase cases[] = {
        {"22.618843", "2237.13058", 22, 37, 7.83},
        {"120.312342", "12018.74052", 120, 18, 44.43},
        {"25.0416666667", "2502.5", 25, 2, 30},
        {"22", "2200", 22, 0, 0},
        {"22.0", "2200", 22, 0, 0},
        {"22.5", "2230", 22, 30, 0},
        {"8.5", "830", 8, 30, 0},
        {"0.5", "030", 0, 30, 0},
        // Just below 120.1 in binary: the minutes text rounds to 06, the whole
        // minutes stay 5 and the seconds come to 60.
        {"120.1", "12006", 120, 5, 60},
        {"1E-6", "000.00006", 0, 0, 0},
        // A magnitude beside its letter: a stray sign does not make "-22-30".
        {"-22.5", "2230", 22, 30, 0},
    };
    // A fresh pair for every case keeps the values of the previous case out of the checks.
    for (const TCase& c : cases) {
        TNMEA latitude, longitude;
        EXPECT_EQ(latitude.ConvertLatitude(c.Input), c.Text) << c.Input;
        EXPECT_EQ(latitude.LatitudeDegree, c.Degree) << c.Input;
        EXPECT_EQ(latitude.LatitudeMinutes, c.Minutes) << c.Input;
        EXPECT_DOUBLE_EQ(latitude.LatitudeSeconds, c.Seconds) << c.Input;
        EXPECT_EQ(longitude.ConvertLongitude(c.Input), c.Text) << c.Input;
        EXPECT_EQ(longitude.LongitudeDegree, c.Degree) << c.Input;
        EXPECT_EQ(longitude.LongitudeMinutes, c.Minutes) << c.Input;
        EXPECT_DOUBLE_EQ(longitude.LongitudeSeconds, c.Seconds) << c.Input;
        EXPECT_EQ(longitude.LatitudeDegree, 0) << "ConvertLongitude sets only the longitude";
    }
}

// An empty text, a comma decimal and -9999 all give "0", as "abc" does. After a good conversion,
// none of them resets the degree, minutes or seconds it left.
TEST(NMEA, ATextThatIsNoNumberGivesZeroAndKeepsTheLastValues) {
    TNMEA nmea;
    EXPECT_EQ(nmea.ConvertLatitude("abc"), "0");
    EXPECT_EQ(nmea.LatitudeDegree, 0);
    nmea.ConvertLatitude("22.618843");
    for (const char* input : {"", "22,5", "-9999"}) {
        EXPECT_EQ(nmea.ConvertLatitude(input), "0") << input;
        EXPECT_EQ(nmea.LatitudeDegree, 22) << input;
        EXPECT_EQ(nmea.LatitudeMinutes, 37) << input;
        EXPECT_DOUBLE_EQ(nmea.LatitudeSeconds, 7.83) << input;
    }
}

// Speeds are divided by 1.852 and written with up to seven significant digits: 12.6/1.852 =
// 6.8034557 gives 6.803456. An empty text or a non-number gives "0".
TEST(NMEA, SpeedInKnots) {
    const std::pair<const char*, const char*> cases[] = {
        {"12.6", "6.803456"}, {"1.852", "1"}, {"100", "53.99568"}, {"0", "0"}, {"", "0"}, {"fast", "0"},
    };
    for (const auto& [speed, knots] : cases) EXPECT_EQ(TNMEA::SpeedToKnots(speed), knots) << speed;
}

// The body between "$" and "*" is combined byte by byte with exclusive or. An empty body gives 00
// and the single byte 0x0A gives 0A, so there are always two digits. The last body is
// ExamplePoint's RMC line.
TEST(NMEA, ChecksumIsTheExclusiveOrInUpperCaseHex) {
    EXPECT_EQ(TNMEA::NmeaChecksum("GPGSA,A,3,,,,,,,,,,,,,0.0,0.0,0.0"), "32");
    EXPECT_EQ(TNMEA::NmeaChecksum(""), "00");
    EXPECT_EQ(TNMEA::NmeaChecksum("\x0A"), "0A");
    EXPECT_EQ(TNMEA::NmeaChecksum("GPRMC,143005,A,2237.13058,N,12018.74052,E,6.803456,0.000000,120508,,"), "1F");
}

// The shared point: 14:30:05 on 12 May 2008, at 12.6 speed, north and east. Later tests overwrite
// single fields of it.
TNMEA ExamplePoint() {
    TNMEA nmea;
    nmea.SetLongitude("120.312342");
    nmea.SetLatitude("22.618843");
    nmea.SetAltitude("35");
    nmea.SetGPSDateTime(EncodeDateTime({2008, 5, 12, 14, 30, 5}));
    nmea.SetSpeed("12.6");
    nmea.SetNS("N");
    nmea.SetWE("E");
    return nmea;
}

// One AddSentences adds exactly three lines, which are compared byte for byte with the stored
// file.
TEST(NMEA, ThreeLinesPerPoint) {
    TNMEA nmea = ExamplePoint();
    nmea.AddSentences();
    EXPECT_EQ(nmea.LineCount(), 3u);
    EXPECT_EQ(SavedBytes(nmea), Expected("one_point.nmea"));
}

// Both sentences write the time as hhmmss, and only RMC carries the date as ddmmyy (31 Dec 2009
// gives 311209). An empty altitude leaves an empty GGA field between its commas. Every line ends
// in CR LF.
TEST(NMEA, TimeDateAndEmptyFields) {
    struct TCase {
        TDateTimeParts Time;
        const char* Altitude;
        const char* Rmc;
        const char* Gga;
    };
    const TCase cases[] = {
        {{2009, 12, 31, 23, 59, 59}, "35",
         "$GPRMC,235959,A,2237.13058,N,12018.74052,E,6.803456,0.000000,311209,,*1B",
         "$GPGGA,235959,2237.13058,N,12018.74052,E,1,00,0.0,35,M,0.0,M,,*5E"},
        {{2010, 1, 2, 0, 0, 7}, "",
         "$GPRMC,000007,A,2237.13058,N,12018.74052,E,6.803456,0.000000,020110,,*17",
         "$GPGGA,000007,2237.13058,N,12018.74052,E,1,00,0.0,,M,0.0,M,,*5E"},
    };
    for (const TCase& c : cases) {
        TNMEA nmea = ExamplePoint();
        nmea.SetGPSDateTime(EncodeDateTime(c.Time));
        nmea.SetAltitude(c.Altitude);
        nmea.AddSentences();
        EXPECT_EQ(nmea.Text(), std::string(c.Rmc) + "\r\n" + c.Gga + "\r\n" + TNMEA::GsaLine + "\r\n");
    }
}

// One point after another: the time and date texts of each, whether its
// time differs from the last in the second only or in anything else (the
// year alone too), or is null.
TEST(NMEA, TimesOfPointsInARow) {
    struct TCase {
        std::optional<TDateTimeParts> Time;
        const char* TimeText;
        const char* DateText;
    };
    const TCase cases[] = {
        {TDateTimeParts{2010, 1, 2, 0, 0, 7}, "000007", "020110"},
        {TDateTimeParts{2010, 1, 2, 0, 0, 8}, "000008", "020110"},
        {TDateTimeParts{2010, 1, 2, 0, 1, 8}, "000108", "020110"},
        {TDateTimeParts{2011, 1, 2, 0, 1, 9}, "000109", "020111"},
        {TDateTimeParts{2011, 1, 3, 0, 1, 9}, "000109", "030111"},
        {std::nullopt, "", ""},
        {TDateTimeParts{2011, 1, 3, 0, 1, 10}, "000110", "030111"},
        {TDateTimeParts{2011, 1, 3, 1, 1, 10}, "010110", "030111"},
    };
    // One object takes every point in turn, so any time or date text kept from the last point must
    // be redone when only the second, the minute, the year or the day changes. A null time leaves
    // both fields empty, and the next point writes them in full again.
    TNMEA nmea = ExamplePoint();
    std::string expected;
    for (const TCase& c : cases) {
        // Parts go in by pointer. A null time goes through the encoded-time setter as nullopt.
        if (c.Time) nmea.SetGPSDateTimeParts(&*c.Time);
        else nmea.SetGPSDateTime(std::nullopt);
        nmea.AddSentences();
        for (const std::string& body :
             {"GPRMC," + std::string(c.TimeText) + ",A,2237.13058,N,12018.74052,E,6.803456,0.000000," + c.DateText + ",,",
              "GPGGA," + std::string(c.TimeText) + ",2237.13058,N,12018.74052,E,1,00,0.0,35,M,0.0,M,,"})
            expected += "$" + body + "*" + TNMEA::NmeaChecksum(body) + "\r\n";
        expected += std::string(TNMEA::GsaLine) + "\r\n";
    }
    EXPECT_EQ(nmea.Text(), expected);
}

// The exports hand the numbers, not their texts: each must give the lines
// and the degree properties its text gives, also where the text is no
// number (nullopt) or the value needs 16 or 17 digits.
TEST(NMEA, NumbersGiveWhatTheirTextsGive) {
    // A fixed seed gives the same values on every run. The listed values come first: both zeros,
    // -9999, a tiny value, 120.1 beside a rounding edge, 0.1+0.2 and 1e20.
    std::mt19937_64 random(3);
    std::vector<double> values = {0, -0.0, -9999, 1e-6, 120.1, 0.1 + 0.2, 179.99999999999997, 1e20, -22.618843};
    for (int i = 0; i < 3000; ++i) {
        values.push_back(static_cast<double>(random() % 180000000) / 1e6);
        // Shifting right by 11 keeps 53 random bits, which a double holds exactly, so the scaled
        // values need many digits.
        values.push_back(std::ldexp(static_cast<double>(random() >> 11), -46));  // 0 to 256, 17 digits
    }
    auto text = [](double v) {
        std::string t;
        AppendFloat(t, v);
        return t;
    };
    // Each window of three values in a row serves as longitude, latitude and speed, so every value
    // takes each role.
    for (size_t i = 0; i + 2 < values.size(); ++i) {
        const double lon = values[i], lat = values[i + 1], speed = values[i + 2];
        TNMEA byText = ExamplePoint(), byNumber = ExamplePoint();
        byText.SetLongitude(text(lon));
        byText.SetLatitude(text(lat));
        byText.SetSpeed(text(speed));
        // The number path must give exactly what the AppendFloat text of the same double gives.
        byNumber.SetLongitude(FloatAsWritten(lon));
        byNumber.SetLatitude(FloatAsWritten(lat));
        byNumber.SetSpeed(FloatAsWritten(speed));
        // An empty text and an empty optional must also agree.
        if (i == 0) {  // and a field without a number
            byText.SetLatitude("");
            byNumber.SetLatitude(std::optional<double>());
        }
        byText.AddSentences();
        byNumber.AddSentences();
        ASSERT_EQ(byNumber.Text(), byText.Text()) << text(lon) << " " << text(lat) << " " << text(speed);
        ASSERT_EQ(byNumber.LongitudeMinutes, byText.LongitudeMinutes);
        ASSERT_EQ(byNumber.LongitudeSeconds, byText.LongitudeSeconds);
        ASSERT_EQ(byNumber.LatitudeDegree, byText.LatitudeDegree);
    }
}

// Texts of many bytes: 300 digits, and letters whose bytes are mostly
// UTF-8 continuation bytes, which count as no character of their own.
TEST(NMEA, ASentenceBodyHoldsAtMost255Characters) {
    // Each expected body is cut with TPropertyText::CutLength before its checksum, so the checksum
    // covers only the kept part. The cut counts characters, not UTF-8 continuation bytes.
    struct TCase {
        std::string Altitude, NS, WE;
    };
    const TCase cases[] = {
        {std::string(300, '9'), "N", "E"},
        {"35", std::string(300, 'N'), "E"},  // the RMC line cut inside the position
        {"35", "N", std::string(240, 'E')},
        {"35", std::string(3000, '\x80') + "N", "E"},
        {std::string(2000, '\x80'), "N", std::string(1000, '\x80') + "W"},
    };
    for (const TCase& c : cases) {
        TNMEA nmea = ExamplePoint();
        nmea.SetAltitude(c.Altitude);
        nmea.SetNS(c.NS);
        nmea.SetWE(c.WE);
        nmea.AddSentences();
        const std::string rmc = "GPRMC,143005,A,2237.13058," + c.NS + ",12018.74052," + c.WE +
                                ",6.803456,0.000000,120508,,";
        const std::string gga =
            "GPGGA,143005,2237.13058," + c.NS + ",12018.74052," + c.WE + ",1,00,0.0," + c.Altitude + ",M,0.0,M,,";
        std::string expected;
        for (const std::string& whole : {rmc, gga}) {
            const std::string body = whole.substr(0, TPropertyText::CutLength(whole));
            expected += "$" + body + "*" + TNMEA::NmeaChecksum(body) + "\r\n";
        }
        // EXPECT_TRUE keeps the very long texts out of a failure message, which names only the
        // case index.
        EXPECT_TRUE(nmea.Text() == expected + TNMEA::GsaLine + "\r\n") << (&c - cases);
    }
}

}  // namespace
}  // namespace trelvix
