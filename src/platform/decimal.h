#pragma once
// Decimal text of doubles, the same on every target and in every locale: what
// std::from_chars and std::to_chars give, for C++ libraries that lack them.

#include <optional>
#include <string>
#include <string_view>

namespace hs {

/// The whole of `text` as a finite double, correctly rounded: an optional '-',
/// digits with an optional '.', an optional exponent. No spaces, no '+' in front,
/// no hexadecimal, no inf or nan; nothing if the text is anything else or too big.
std::optional<double> parseDecimal(std::string_view text);

/// The shortest text that reads back as exactly `v`, in fixed or scientific
/// notation, whichever is shorter ("0.25", "100", "1e+20", "-3.0000000000000004").
std::string formatShortest(double v);

}  // namespace hs
