// Number and text formatting for labels: locale-independent, always '.' as
// the decimal separator, so a label reads the same on every machine.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fw {

/// Decimal digits with a leading '-' for negatives; covers the whole range of long long.
std::string FormatInt(long long value);

/// The general form of a 32-bit float: at most 7 significant digits, rounded
/// half away from zero, no trailing zeros ("0.5", "5", "12.34567").
/// Scientific form ("1E+07", "1.5E-06") when the decimal exponent is >= 7 or <= -5.
/// Negative zero prints as "0"; NaN and infinities as "NaN", "Infinity", "-Infinity".
std::string FormatFloat(float value);
/// The same text written into `out` (replacing what it held), reusing its
/// capacity: a label that formats every frame allocates nothing once `out`
/// has grown to fit.
void FormatFloat(float value, std::string& out);

/// Widens text on the left with fill to at least width bytes; never truncates.
std::string PadLeft(std::string_view text, std::size_t width, char fill);
/// Widens `text` itself the same way; no allocation while it fits its capacity.
void PadLeftInPlace(std::string& text, std::size_t width, char fill);

}  // namespace fw
