// An independent model of the version conversion for sweeps: the grammar as
// a regular expression with the exponent rule restated, and the C library's
// correctly rounded strtold for the extended value.
#pragma once

#include <string>
#include <vector>

namespace model {

struct Outcome {
    enum Kind { Value, Invalid, Overflow } kind = Value;
    double value = 0;
};

Outcome Convert(const std::string& text);

// Exact decimal texts of a double, of the midpoint above it, and of the
// extended midpoints on either side of that midpoint.
std::vector<std::string> BoundaryTexts(double anchor);
// The largest extended value and the midpoint above it, written out exactly.
std::vector<std::string> ExtendedTopTexts();
// The same text with its last digit one lower (a hair below an exact value).
std::string DecrementLastDigit(std::string exact);

}  // namespace model
