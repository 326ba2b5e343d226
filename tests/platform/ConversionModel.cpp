/*
 * Restates the version conversion independently, so sweeps can compare against it: a byte check
 * and a regular expression decide validity, then the text is rewritten in a canonical form and
 * read with strtold. A value that is infinite in long double is Invalid, and one that is finite
 * there but infinite as a double is Overflow. BoundaryTexts and ExtendedTopTexts write the values
 * at rounding edges exactly, using Exact's decimal arithmetic, and DecrementLastDigit moves such a
 * text just below its edge.
 */
#include "ConversionModel.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <regex>

namespace model {

Outcome Convert(const std::string& text) {
    // Any byte above 0x7F is rejected before matching, so non-ASCII digits never reach the regex.
    for (const char c : text)
        if (static_cast<unsigned char>(c) > 0x7F) return {Outcome::Invalid};
    // Only the space character may surround the number; the exponent marker may have no digits, as
    // in "1.6E+".
    static const std::regex grammar(R"(^ *([+-]?)([0-9]*)(\.?)([0-9]*)(?:[eE]([+-]?)([0-9]*))? *$)");
    std::smatch m;
    if (!std::regex_match(text, m, grammar)) return {Outcome::Invalid};
    const std::string sign = m[1], whole = m[2], separator = m[3], fraction = m[4], exponentSign = m[5];
    std::string exponent = m[6];
    // A digit or a point must come before the exponent: "+" and "e5" are invalid, while "." is
    // zero.
    if (whole.empty() && separator.empty()) return {Outcome::Invalid};
    // Exponent digits are read only while their value is below 500.
    exponent.erase(
        0, exponent.find_first_not_of('0') == std::string::npos ? exponent.size() : exponent.find_first_not_of('0'));
    // After the leading zeros are stripped, 5 or more digits are invalid, and so are 4 digits
    // whose first three make 500 or more: "5000" is invalid while "4999" passes.
    if (exponent.size() > 4 || (exponent.size() == 4 && std::stoi(exponent.substr(0, 3)) >= 500))
        return {Outcome::Invalid};

    // Fills in missing parts so strtold always sees one form: "16e-1" becomes "16.e-1" and ".5"
    // becomes "0.5e0".
    const std::string canonical = sign + (whole.empty() ? "0" : whole) + "." + fraction + "e" + exponentSign +
                                  (exponent.empty() ? "0" : exponent);
    const long double extended = std::strtold(canonical.c_str(), nullptr);
    // Where long double holds 1e400 but double does not, "1e400" gives Overflow here, not Invalid.
    if (std::isinf(extended)) return {Outcome::Invalid};
    // Narrowing from long double gives the double rounding the platform's conversion performs.
    const double value = static_cast<double>(extended);
    if (std::isinf(value)) return {Outcome::Overflow};
    return {Outcome::Value, value};
}

namespace {

// Decimal text of mantissa * 2^exponent, exactly.
std::string Exact(unsigned __int128 mantissa, int exponent) {
    std::vector<int> digits;  // least significant first
    while (mantissa != 0) {
        digits.push_back(static_cast<int>(mantissa % 10));
        mantissa /= 10;
    }
    auto multiply = [&](int factor) {
        int carry = 0;
        for (auto& d : digits) {
            const int v = d * factor + carry;
            d = v % 10;
            carry = v / 10;
        }
        while (carry != 0) {
            digits.push_back(carry % 10);
            carry /= 10;
        }
    };
    int point = 0;  // digits after the decimal point
    for (int i = 0; i < exponent; ++i) multiply(2);
    for (int i = 0; i < -exponent; ++i) {
        multiply(5);
        ++point;
    }
    while (static_cast<int>(digits.size()) <= point) digits.push_back(0);
    std::string text;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        // The point goes in front of the digit when exactly point digits remain.
        if (static_cast<int>(digits.rend() - it) == point) text.push_back('.');
        text.push_back(static_cast<char>('0' + *it));
    }
    return text;
}

}  // namespace

// frexp gives a fraction in [0.5, 1), so scaling it by 2^53 gives the 53-bit integer significand,
// with the exponent lowered to match. 2s+1 at one lower exponent is the halfway point to the next
// double, and multiplying it by 2^11, then subtracting or adding 1 at exponent-12, gives the long
// double points on either side.
std::vector<std::string> BoundaryTexts(double anchor) {
    int exponent = 0;
    const double fraction = std::frexp(anchor, &exponent);  // anchor = fraction * 2^exponent
    auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    // Below 2^-1074 a double has fewer significand bits, so the dropped bits are shifted out.
    if (exponent < -1074) {  // subnormal: fewer bits
        significand >>= (-1074 - exponent);
        exponent = -1074;
    }
    const unsigned __int128 midpoint = (static_cast<unsigned __int128>(significand) << 1) | 1;  // * 2^(exponent-1)
    // Extended keeps 64 bits: its midpoints next to ours lie 2^-11 of our ulp/2 away.
    const unsigned __int128 scaled = midpoint << 11;
    return {Exact(significand, exponent), Exact(midpoint, exponent - 1), Exact(scaled - 1, exponent - 12),
            Exact(scaled + 1, exponent - 12)};
}

std::vector<std::string> ExtendedTopTexts() {
    // 64 one-bits at exponent 16383-63 is the largest finite extended value; appending a 1 bit one
    // exponent lower gives the halfway point above it.
    const unsigned __int128 all64 = ~std::uint64_t{0};
    return {Exact(all64, 16383 - 63), Exact((all64 << 1) | 1, 16383 - 64)};
}

// Trailing zeros become 9s and the point is skipped: "1.3000" becomes "1.2999".
std::string DecrementLastDigit(std::string exact) {
    // Borrow through trailing zeros: ...3000 -> ...2999
    std::size_t i = exact.size();
    while (i-- > 0) {
        if (exact[i] == '.') continue;
        if (exact[i] == '0') {
            exact[i] = '9';
            continue;
        }
        --exact[i];
        break;
    }
    return exact;
}

}  // namespace model
