#pragma once
// Number <-> text without the C locale: "." always, general form with at
// most 15 significant digits, exponent form below 0.00001.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trelvix {

std::string FloatToStr(double value);
void AppendFloat(std::string& out, double value);
// What the text AppendFloat writes for `value` reads back as (TryStrToFloat),
// found mostly without writing it: nullopt for what is not finite.
std::optional<double> FloatAsWritten(double value);
// AppendFloat(out, millionths / 1e6) for a whole number of millionths (what
// a rounding to six places divides), written straight from the digits.
void AppendMillionths(std::string& out, double millionths);
void AppendInt(std::string& out, int64_t value);
std::string IntToStr(int64_t value);

// Whole number with optional sign, decimal digits only, in 32-bit range.
std::optional<int32_t> TryStrToInt(std::string_view text);
// Decimal number with "." and optional exponent; blanks around it allowed.
std::optional<double> TryStrToFloat(std::string_view text);

// Rounding to the nearest whole number, halves to the even neighbour.
double RoundHalfEven(double value);
long double RoundHalfEven(long double value);
// Rounds halves to even at `decimals` places (two for the journey distance).
long double RoundHalfEvenTo(long double value, int decimals);

}  // namespace trelvix
