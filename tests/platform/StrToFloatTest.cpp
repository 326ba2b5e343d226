// The version conversion: grammar tables by category, exact bits of the
// results, and a sweep against an independent model.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "ConversionModel.h"
#include "Thrown.h"
#include "vcl/SysUtils.h"

namespace {

using vcl::EConvertError;
using vcl::EOverflow;
using vcl::FromUtf8;
using vcl::StrToFloat;
using vcl::ToUtf8;

std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

double Convert(const std::string& text) { return static_cast<double>(StrToFloat(FromUtf8(text))); }

class StrToFloatTest : public ::testing::Test {
protected:
    void SetUp() override { vcl::FormatSettings.DecimalSeparator = u'.'; }
    void TearDown() override { vcl::FormatSettings.DecimalSeparator = u'.'; }
};

struct Valid {
    const char* text;
    double value;
};

// Every form the grammar admits, each with the exact double it becomes.
TEST_F(StrToFloatTest, AcceptsEveryFormOfTheGrammar) {
    const Valid cases[] = {
        // plain and signed
        {"1.6", 1.6},
        {"+1.6", 1.6},
        {"-1.6", -1.6},
        {"2", 2.0},
        {"1.7", 1.7},
        {"1.10", 1.1},
        // either digit run may be empty
        {"1.", 1.0},
        {".5", 0.5},
        {".", 0.0},
        {"-.", -0.0},
        {"+.E7", 0.0},
        // exponents: sign, empty digits, leading zeros
        {"16e-1", 1.6},
        {"0.16E+1", 1.6},
        {"1.6E", 1.6},
        {"1.6E+", 1.6},
        {"1.6e-", 1.6},
        {"1.6E0000000000000000000", 1.6},
        {"1E0499", INFINITY},
        {"1e-0499", 0.0},
        // blanks: U+0020 only, either side
        {"   1.6", 1.6},
        {"1.6   ", 1.6},
        {"  -1.5e0  ", -1.5},
        // many digits, long zero runs
        {"0000000000000000000000001.6000000000000000000000000", 1.6},
        {"0.0000000000000000000000000000000000016e36", 1.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("input: \"") + c.text + "\"");
        if (std::isinf(c.value)) {
            EXPECT_THROW(Convert(c.text), EOverflow);
            continue;
        }
        EXPECT_EQ(Bits(Convert(c.text)), Bits(c.value));
    }
}

TEST_F(StrToFloatTest, RejectsTextOutsideTheGrammarNamingIt) {
    const char* cases[] = {
        // nothing that makes a number
        "",
        " ",
        "   ",
        "+",
        "-",
        "+ ",
        "E5",
        "e",
        "+e5",
        // other blanks and separators are not skipped
        "\t1.6",
        "1.6\t",
        "1.6\n",
        "\r\n1.6",
        "1,6",
        "1.6.0",
        "1.6.0_45",
        "1 .6",
        "- 1.6",
        "1.6 e5",
        // letters, double signs, hex, special values
        "1.6x",
        "x1.6",
        "++1.6",
        "+-1",
        "0x1p0",
        "inf",
        "nan",
        "1.6f",
        "1e5e5",
        "1e+-5",
        // exponent digits past the point where the value reached 500
        "1e5000",
        "1e50000",
        "1e+0005000",
        "1e-5000",
        "1e99999999999999999999",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(std::string("input: \"") + text + "\"");
        EXPECT_EQ(ToUtf8(ThrownMessage<EConvertError>([&] { Convert(text); })),
                  std::string("'") + text + "' is not a valid floating point value");
    }
}

TEST_F(StrToFloatTest, NonAsciiTextIsNotANumber) {
    for (const std::u16string text : {u"1\u0666", u"\u0661.6", u"1.6\u00A0", u"\uFF11.6", u"1\u20AC"}) {
        SCOPED_TRACE("input: " + ToUtf8(text));
        EXPECT_EQ(ThrownMessage<EConvertError>([&] { static_cast<void>(StrToFloat(text)); }),
                  u"'" + text + u"' is not a valid floating point value");
    }
}

TEST_F(StrToFloatTest, UsesTheProcessWideDecimalSeparator) {
    vcl::FormatSettings.DecimalSeparator = u',';
    EXPECT_EQ(Bits(Convert("1,6")), Bits(1.6));
    EXPECT_THROW(Convert("1.6"), EConvertError);
    vcl::FormatSettings.DecimalSeparator = u'.';
    EXPECT_THROW(Convert("1,6"), EConvertError);
}

// Beyond the extended range the text is invalid; inside it but beyond the
// double range the value overflows when held as a double.
TEST_F(StrToFloatTest, RangeLimitsOfExtendedAndDouble) {
    struct Case {
        const char* text;
        enum { Value, Overflow, Invalid } outcome;
        double value;
    };
    const Case cases[] = {
        {"1e400", Case::Overflow, 0},
        {"1e999", Case::Overflow, 0},
        {"-1e999", Case::Overflow, 0},
        {"1.18e4932", Case::Overflow, 0},
        {"1.19e4932", Case::Invalid, 0},
        {"1e4933", Case::Invalid, 0},
        {"0.0001e4936", Case::Overflow, 0},
        {"1.7976931348623157e308", Case::Value, DBL_MAX},
        // just below DBL_MAX + half an ulp still rounds down
        {"1.797693134862315807e308", Case::Value, DBL_MAX},
        {"1.797693134862315808e308", Case::Overflow, 0},
        {"1.8e308", Case::Overflow, 0},
        // too small: zero without error, sign kept
        {"1e-400", Case::Value, 0.0},
        {"-1e-400", Case::Value, -0.0},
        {"1e-999", Case::Value, 0.0},
        {"4.9406564584124654e-324", Case::Value, 4.9406564584124654e-324},
        {"2.4703282292062328e-324", Case::Value, 4.9406564584124654e-324},
        {"2.4703282292062327e-324", Case::Value, 0.0},
        {"2.2250738585072014e-308", Case::Value, DBL_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("input: \"") + c.text + "\"");
        switch (c.outcome) {
        case Case::Value: EXPECT_EQ(Bits(Convert(c.text)), Bits(c.value)); break;
        case Case::Overflow:
            EXPECT_EQ(ThrownMessage<EOverflow>([&] { Convert(c.text); }), u"Floating point overflow");
            break;
        case Case::Invalid: EXPECT_THROW(StrToFloat(FromUtf8(c.text)), EConvertError); break;
        }
    }
}

// The conversion alone never overflows the double range: only holding it does.
TEST_F(StrToFloatTest, OverflowHappensOnlyWhenHeldAsDouble) {
    const vcl::Extended big = StrToFloat(u"1e999");
    EXPECT_EQ(big.Exponent() + 63, 3318);  // 2^3318 <= 1e999 < 2^3319
    EXPECT_THROW(static_cast<void>(static_cast<double>(big)), EOverflow);
}

TEST_F(StrToFloatTest, ValuesNextTo1Point6) {
    // The double nearest 1.6 lies above 1.6; texts between it and its
    // neighbours round to whichever is nearer.
    const double sixteen = 1.6;
    const double below = std::nextafter(sixteen, 0.0);
    const double above = std::nextafter(sixteen, 2.0);
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"1.6000000000000000888178419700125232338905334472656250", sixteen},   // its exact value
        {"1.59999999999999997779553950749686919152736663818359375", sixteen},  // midpoint below: to even
        // a hair below that midpoint is within half an extended ulp of it, so it
        // lands on the midpoint first and then goes to even, which is 1.6
        {"1.59999999999999997779553950749686919152736663818359374", sixteen},
        {"1.5999999999999999777", below},
        {"1.600000000000000199840144432528", sixteen},
        {"1.6000000000000002", above},
        {"1.5999999999999998667732370449812151491641998291015625", below},  // exact below
        {"1.6000000000000000000000000000000000000000000000000000000000000000000000001", sixteen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("input: \"") + c.text + "\"");
        EXPECT_EQ(Bits(Convert(c.text)), Bits(c.value));
    }
}

// Rounding twice, first to 64 bits then to 53, differs from rounding once:
// a text a hair above a double midpoint lands on the midpoint in extended and
// then goes to even.
TEST_F(StrToFloatTest, RoundsToExtendedFirstThenToDouble) {
    // 1 + 2^-53 is the midpoint between 1 and its successor; a little above it,
    // less than half an extended ulp (2^-64), rounds to it, then to even: 1.
    const std::string justAboveMidpoint = "1.00000000000000011102230246251565404236316680908203125000001";
    EXPECT_EQ(Bits(Convert(justAboveMidpoint)), Bits(1.0));
    // Far enough above, past the extended midpoint, it rounds up.
    EXPECT_EQ(Bits(Convert("1.0000000000000001111")), Bits(std::nextafter(1.0, 2.0)));
}

TEST_F(StrToFloatTest, DigitRunsOfAnyLength) {
    struct Case {
        std::string text;
        double value;
    };
    const std::string zeros(20000, '0');
    const std::string nines(8000, '9');
    const Case cases[] = {
        {"1." + zeros + "1", 1.0},
        {"1.6" + zeros + "1", 1.6},
        {zeros + "16" + std::string(300, '0') + "e-301", 1.6},
        {"0." + std::string(450, '0') + "16e451", 1.6},
        {zeros + "1.6" + zeros, 1.6},
        {"1" + std::string(300, '0'), 1e300},
        {"0." + nines, 1.0},
        {"1." + std::string(4000, '5'), 1.5555555555555556},
        // a midpoint written out in full, then a nonzero digit thousands of places later
        {"1.00000000000000011102230246251565404236316680908203125" + zeros + "1", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("input of " + std::to_string(c.text.size()) + " characters: " + c.text.substr(0, 40) + "...");
        EXPECT_EQ(Bits(Convert(c.text)), Bits(c.value));
    }
    EXPECT_THROW(Convert("1" + zeros), EConvertError);  // 1e20000
    EXPECT_EQ(Bits(Convert("0." + zeros + "1")), Bits(0.0));
}

// ---- sweep against the model -------------------------------------------------

void ExpectAgreesWithModel(const std::string& text) {
    SCOPED_TRACE("input: \"" + text + "\"");
    const model::Outcome expected = model::Convert(text);
    model::Outcome actual;
    try {
        actual.kind = model::Outcome::Value;
        actual.value = Convert(text);
    } catch (const EConvertError&) {
        actual.kind = model::Outcome::Invalid;
    } catch (const EOverflow&) {
        actual.kind = model::Outcome::Overflow;
    }
    ASSERT_EQ(actual.kind, expected.kind);
    if (expected.kind == model::Outcome::Value) {
        ASSERT_EQ(Bits(actual.value), Bits(expected.value)) << actual.value << " vs " << expected.value;
    }
}

TEST_F(StrToFloatTest, SweepOfRandomTextsAgreesWithModel) {
    std::mt19937_64 random(20261216);
    const char alphabet[] = "0123456789012345678901234567890123456789....eE++--   \t,_x";
    for (int n = 0; n < 60000; ++n) {
        std::string text;
        const int length = static_cast<int>(random() % 14);
        for (int i = 0; i < length; ++i) text.push_back(alphabet[random() % (sizeof alphabet - 1)]);
        ExpectAgreesWithModel(text);
        if (HasFatalFailure()) return;
    }
}

TEST_F(StrToFloatTest, SweepOfLongDigitRunsAgreesWithModel) {
    std::mt19937_64 random(4932);
    for (int n = 0; n < 300; ++n) {
        std::string text = (random() % 4 == 0) ? "-" : "";
        const std::size_t whole = random() % 3000, fraction = random() % 3000;
        // Mostly zeros with a few other digits, so values stay in every range.
        auto digits = [&](std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) text.push_back(random() % 50 == 0 ? char('1' + random() % 9) : '0');
        };
        digits(whole);
        text.push_back('.');
        digits(fraction);
        text += "e" + std::to_string(static_cast<int>(random() % 999) - 499);
        ExpectAgreesWithModel(text);
        if (HasFatalFailure()) return;
    }
}

TEST_F(StrToFloatTest, SweepOfNumbersAtRoundingBoundariesAgreesWithModel) {
    std::mt19937_64 random(1600);
    std::vector<std::string> texts;
    // Neighbours of 1.6 and of random doubles across the whole range, and the
    // exact midpoints around them, nudged up and down in the last place.
    std::vector<double> anchors = {1.6, 1.5, 1.7, 2.0, DBL_MAX, DBL_MIN, 4.9406564584124654e-324};
    for (int i = 0; i < 400; ++i) anchors.push_back(std::bit_cast<double>(random() & 0x7FEFFFFFFFFFFFFFull));
    for (const double anchor : anchors) {
        for (const std::string& exact : model::BoundaryTexts(anchor)) {
            texts.push_back(exact);
            texts.push_back(exact + "1");
            texts.push_back(model::DecrementLastDigit(exact));
        }
    }
    // Near the top of the extended range.
    for (const std::string& exact : model::ExtendedTopTexts()) {
        texts.push_back(exact);
        texts.push_back(exact + "1");
        texts.push_back(model::DecrementLastDigit(exact));
    }
    for (const auto& text : texts) {
        ExpectAgreesWithModel(text);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
