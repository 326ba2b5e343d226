// Decimal text to extended precision, correctly rounded, in integer
// arithmetic only: the result must not depend on the C runtime or on the
// floating-point unit's state.
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <string>
#include <vector>

#include "vcl/SysUtils.h"

namespace vcl {
namespace {

// Little-endian magnitude in 32-bit limbs.
class BigUnsigned {
public:
    void MulAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (auto& limb : limbs_) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

    // Returns the remainder.
    std::uint32_t Divide(std::uint32_t divisor) {
        std::uint64_t remainder = 0;
        for (auto it = limbs_.rbegin(); it != limbs_.rend(); ++it) {
            const std::uint64_t current = (remainder << 32) | *it;
            *it = static_cast<std::uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        Trim();
        return static_cast<std::uint32_t>(remainder);
    }

    void ShiftLeft(std::size_t bits) {
        const std::size_t whole = bits / 32;
        const unsigned part = bits % 32;
        if (part != 0) {
            std::uint32_t carry = 0;
            for (auto& limb : limbs_) {
                const std::uint32_t next = limb >> (32 - part);
                limb = (limb << part) | carry;
                carry = next;
            }
            if (carry != 0) limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), whole, 0u);
    }

    std::size_t BitLength() const {
        if (limbs_.empty()) return 0;
        std::uint32_t top = limbs_.back();
        std::size_t bits = (limbs_.size() - 1) * 32;
        while (top != 0) {
            ++bits;
            top >>= 1;
        }
        return bits;
    }

    bool Bit(std::size_t index) const {
        const std::size_t limb = index / 32;
        return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1u) != 0;
    }

    bool AnyBitBelow(std::size_t index) const {
        const std::size_t whole = index / 32;
        for (std::size_t i = 0; i < whole && i < limbs_.size(); ++i)
            if (limbs_[i] != 0) return true;
        const unsigned part = index % 32;
        return part != 0 && whole < limbs_.size() && (limbs_[whole] & ((1u << part) - 1u)) != 0;
    }

    // The 64 bits starting at bit index `low`.
    std::uint64_t Bits64(std::size_t low) const {
        std::uint64_t result = 0;
        for (unsigned i = 0; i < 64; ++i)
            if (Bit(low + i)) result |= std::uint64_t{1} << i;
        return result;
    }

private:
    void Trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }
    std::vector<std::uint32_t> limbs_;
};

constexpr std::uint32_t kPowersOfTen[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// Extended values span about 3.4e-4932 .. 1.19e4932. Anything below 1e-330
// is far under half the smallest double, so it ends as zero either way.
constexpr std::int64_t kLowestDecimalMagnitude = -330;
constexpr std::int64_t kHighestDecimalMagnitude = 4933;  // 1e4933 is beyond
// Every midpoint between neighbouring extended values in the range that is
// not flushed has fewer significant decimal digits than this, so later digits
// matter only as "something nonzero follows".
constexpr std::size_t kSignificantDigits = 5200;

constexpr int kExtendedMaxExponent = 16383;  // of the leading bit

[[noreturn]] void Invalid(const std::u16string& text) {
    throw EConvertError(u"'" + text + u"' is not a valid floating point value");
}

struct Scanned {
    bool negative = false;
    std::string digits;     // integer and fraction digits, as written
    std::int64_t exponent;  // power of ten applied to `digits`
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

Scanned Scan(const std::u16string& text, char16_t separator) {
    // The platform sees the text in the ANSI code page; we take only ASCII as
    // digits, signs and blanks, so any other character makes it invalid.
    for (const char16_t c : text)
        if (c > 0x7F) Invalid(text);

    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == u' ') ++i;

    Scanned result;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        result.negative = text[i] == u'-';
        ++i;
    }
    bool sawDigit = false;
    bool sawSeparator = false;
    std::int64_t fractionDigits = 0;
    while (i < n && IsDigit(text[i])) {
        result.digits.push_back(static_cast<char>(text[i++]));
        sawDigit = true;
    }
    if (i < n && text[i] == separator) {
        sawSeparator = true;
        ++i;
        while (i < n && IsDigit(text[i])) {
            result.digits.push_back(static_cast<char>(text[i++]));
            ++fractionDigits;
            sawDigit = true;
        }
    }
    if (!sawDigit && !sawSeparator) Invalid(text);

    std::int64_t exponent = 0;
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        // Exponent digits are taken only while the value is below 500; a digit
        // left over is not part of any valid number.
        while (i < n && IsDigit(text[i]) && exponent < 500) exponent = exponent * 10 + (text[i++] - u'0');
        if (negativeExponent) exponent = -exponent;
    }
    while (i < n && text[i] == u' ') ++i;
    if (i != n) Invalid(text);

    result.exponent = exponent - fractionDigits;
    return result;
}

}  // namespace

Extended StrToFloat(const std::u16string& text) {
    Scanned s = Scan(text, FormatSettings.DecimalSeparator);

    // Normalise to significant digits D (no leading or trailing zeros) with
    // value D * 10^exponent.
    const std::size_t first = s.digits.find_first_not_of('0');
    if (first == std::string::npos) return Extended(s.negative, 0, 0);
    const std::size_t last = s.digits.find_last_not_of('0');
    std::int64_t exponent = s.exponent + static_cast<std::int64_t>(s.digits.size() - 1 - last);
    std::string digits = s.digits.substr(first, last - first + 1);

    const std::int64_t magnitude = static_cast<std::int64_t>(digits.size()) + exponent;
    if (magnitude - 1 >= kHighestDecimalMagnitude) Invalid(text);
    if (magnitude <= kLowestDecimalMagnitude) return Extended(s.negative, 0, 0);

    bool sticky = false;
    if (digits.size() > kSignificantDigits) {
        // Trailing zeros are gone, so what is cut is nonzero.
        exponent += static_cast<std::int64_t>(digits.size() - kSignificantDigits);
        digits.resize(kSignificantDigits);
        sticky = true;
    }

    BigUnsigned value;
    std::size_t pos = 0;
    const std::size_t head = digits.size() % 9;
    auto chunk = [&](std::size_t length) {
        std::uint32_t part = 0;
        for (std::size_t k = 0; k < length; ++k) part = part * 10 + static_cast<std::uint32_t>(digits[pos++] - '0');
        value.MulAdd(kPowersOfTen[length], part);
    };
    if (head != 0) chunk(head);
    while (pos < digits.size()) chunk(9);

    // value * 2^binaryExponent (+ sticky) is now the number to round.
    std::int64_t binaryExponent = 0;
    if (exponent >= 0) {
        for (std::int64_t e = exponent; e > 0; e -= 9) value.MulAdd(kPowersOfTen[std::min<std::int64_t>(e, 9)], 0);
    } else {
        // Enough quotient bits for a 64-bit significand, a rounding bit and
        // slack; log2(10) < 3.33.
        const std::int64_t divisorBits = (-exponent * 333) / 100 + 1;
        const std::int64_t shift =
            std::max<std::int64_t>(0, 70 + divisorBits - static_cast<std::int64_t>(value.BitLength()));
        value.ShiftLeft(static_cast<std::size_t>(shift));
        binaryExponent = -shift;
        for (std::int64_t e = -exponent; e > 0; e -= 9) {
            if (value.Divide(kPowersOfTen[std::min<std::int64_t>(e, 9)]) != 0) sticky = true;
        }
    }

    const std::size_t bits = value.BitLength();
    std::uint64_t significand;
    if (bits <= 64) {
        significand = value.Bits64(0) << (64 - bits);
        binaryExponent -= static_cast<std::int64_t>(64 - bits);
    } else {
        const std::size_t low = bits - 64;
        significand = value.Bits64(low);
        const bool round = value.Bit(low - 1);
        sticky = sticky || value.AnyBitBelow(low - 1);
        binaryExponent += static_cast<std::int64_t>(low);
        if (round && (sticky || (significand & 1u) != 0)) {
            if (++significand == 0) {
                significand = std::uint64_t{1} << 63;
                ++binaryExponent;
            }
        }
    }
    if (binaryExponent + 63 > kExtendedMaxExponent) Invalid(text);
    return Extended(s.negative, significand, static_cast<std::int32_t>(binaryExponent));
}

Extended::operator double() const {
    if (significand_ == 0) return negative_ ? -0.0 : 0.0;
    const std::int64_t leading = std::int64_t{exponent_} + 63;  // exponent of the top bit
    // Bits a double keeps at this magnitude: 53, fewer once subnormal.
    const std::int64_t precision = leading >= -1022 ? 53 : leading + 1075;
    if (precision < 0) return negative_ ? -0.0 : 0.0;  // below half the smallest subnormal

    const unsigned drop = static_cast<unsigned>(64 - precision);  // 11 .. 64
    std::uint64_t kept = drop >= 64 ? 0 : significand_ >> drop;
    const bool round = ((significand_ >> (drop - 1)) & 1u) != 0;
    const bool sticky = drop >= 2 && (significand_ & ((std::uint64_t{1} << (drop - 1)) - 1u)) != 0;
    if (round && (sticky || (kept & 1u) != 0)) ++kept;

    // kept * 2^(leading - precision + 1); a carry to 2^53 moves up one binade.
    std::int64_t scale = leading - precision + 1;
    if (kept == (std::uint64_t{1} << 53)) {
        kept >>= 1;
        ++scale;
    }
    if (kept >= (std::uint64_t{1} << 52) && scale + 52 > 1023) throw EOverflow(u"Floating point overflow");
    const double magnitude = std::ldexp(static_cast<double>(kept), static_cast<int>(scale));
    return negative_ ? -magnitude : magnitude;
}

}  // namespace vcl
