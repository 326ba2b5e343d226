// Run-time library basics the launcher leans on: exceptions, the process-wide
// number format, text-to-number conversion and file-name routines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vcl {

class Exception {
public:
    explicit Exception(std::u16string message);
    virtual ~Exception();
    const std::u16string& Message() const noexcept { return message_; }

private:
    std::u16string message_;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

class EOverflow : public Exception {
public:
    using Exception::Exception;
};

class EReadError : public Exception {
public:
    using Exception::Exception;
};

struct TFormatSettings {
    char16_t DecimalSeparator = u'.';
};

// One per process, as the platform's conversions are.
extern TFormatSettings FormatSettings;

// An extended-precision (64-bit significand) binary value, held exactly so
// that every build converts identically whatever its C runtime does with
// long double. Converting it to double rounds to nearest-even the way an
// x87 store with the overflow exception unmasked does.
class Extended {
public:
    constexpr Extended() = default;
    constexpr Extended(bool negative, std::uint64_t significand, std::int32_t exponent)
        : negative_(negative), significand_(significand), exponent_(exponent) {}

    // Value is significand * 2^exponent; significand is 0 or has its top bit set.
    bool Negative() const noexcept { return negative_; }
    std::uint64_t Significand() const noexcept { return significand_; }
    std::int32_t Exponent() const noexcept { return exponent_; }

    // Throws EOverflow "Floating point overflow" beyond the double range.
    operator double() const;

    friend bool operator==(const Extended&, const Extended&) = default;

private:
    bool negative_ = false;
    std::uint64_t significand_ = 0;
    std::int32_t exponent_ = 0;
};

// Throws EConvertError "'%s' is not a valid floating point value".
Extended StrToFloat(const std::u16string& text);

// Everything up to and including the last '\' or ':'.
std::u16string ExtractFilePath(const std::u16string& fileName);

// Text as the error box shows it: a '.' appended unless the message already
// ends in a code unit at or below it.
std::u16string ExceptionBoxText(const std::u16string& message);

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

}  // namespace vcl
