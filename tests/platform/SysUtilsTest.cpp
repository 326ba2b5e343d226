/*
 * Table-driven checks of helpers in the platform layer: taking the folder part of a path, building
 * the text shown in an exception box, reading a name through a call that truncates without saying
 * so, and converting between UTF-8 and UTF-16. Each case runs under a trace that names its input,
 * so a failure points straight at its row.
 */
#include <gtest/gtest.h>

#include <string>

#include "GrowingText.h"
#include "vcl/SysUtils.h"

namespace {

using namespace vcl;

TEST(ExtractFilePath, KeepsEverythingUpToTheLastBackslashOrColon) {
    struct Case {
        std::u16string name, folder;
    };
    const Case cases[] = {
        {u"C:\\Program Files\\TambleWick\\TambleWick_Start.exe", u"C:\\Program Files\\TambleWick\\"},
        {u"C:\\TambleWick_Start.exe", u"C:\\"},
        {u"C:TambleWick_Start.exe", u"C:"},
        {u"\\\\server\\share\\TambleWick_Start.exe", u"\\\\server\\share\\"},
        {u"C:\\dir/sub/TambleWick_Start.exe", u"C:\\"},  // '/' does not count
        {u"TambleWick_Start.exe", u""},
        {u"", u""},
        {u"C:\\folder\\", u"C:\\folder\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.name));
        EXPECT_EQ(ExtractFilePath(c.name), c.folder);
    }
}

TEST(ExceptionBoxText, AppendsAFullStopOnlyAfterCodeUnitsAboveIt) {
    struct Case {
        std::u16string message, shown;
    };
    // The rule is decided by the last code unit alone: '.' is 0x2E, so '-' (0x2D) and '\'' (0x27)
    // get no stop, while '/' (0x2F) and 'é' (0xE9) get one. The empty message stays empty.
    const Case cases[] = {
        {u"'x' is not a valid floating point value", u"'x' is not a valid floating point value."},
        {u"Floating point overflow", u"Floating point overflow."},
        {u"Invalid data type for 'CurrentVersion'", u"Invalid data type for 'CurrentVersion'"},  // ' is 0x27
        {u"Ends in a stop.", u"Ends in a stop."},
        {u"Ends in a slash/", u"Ends in a slash/."},  // / is 0x2F
        {u"Ends in a hyphen-", u"Ends in a hyphen-"},
        {u"", u""},
        {u"caf\u00E9", u"caf\u00E9."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.message));
        EXPECT_EQ(ExceptionBoxText(c.message), c.shown);
    }
}

// The own file name comes from a call that truncates silently when the buffer
// is too small; a cut name would point into another folder.
TEST(ReadGrowing, NeverReturnsATruncatedName) {
    for (const std::size_t length : {std::size_t{0}, std::size_t{10}, std::size_t{259}, std::size_t{260},
                                     std::size_t{261}, std::size_t{600}, std::size_t{5000}}) {
        SCOPED_TRACE("name of " + std::to_string(length) + " characters");
        const std::u16string name = u"C:\\" + std::u16string(length, u'd') + u"\\TambleWick_Start.exe";
        int calls = 0;
        // The callback copies at most size - 1 units and NUL-terminates them. It returns the full
        // length when that fits below size, else size itself. For a 283-unit name and size 261 it
        // copies 260 units and returns 261, the signal that the text was cut.
        const std::u16string read = detail::ReadGrowing([&](char16_t* buffer, std::size_t size) -> std::size_t {
            ++calls;
            // Like GetModuleFileNameW: copy what fits, NUL-terminate, report size when cut.
            const std::size_t copied = std::min(name.size(), size - 1);
            name.copy(buffer, copied);
            buffer[copied] = 0;
            return name.size() < size ? name.size() : size;
        });
        EXPECT_EQ(read, name);
        // The name is 3 + length + 21 code units, so length 10 gives 34 units and one call. Length
        // 259 gives 283, which is not under 261, so ReadGrowing must call at least once more.
        EXPECT_EQ(calls == 1, name.size() < 261);
    }
}

TEST(Utf8, RoundTripsAndReplacesMalformedInput) {
    const std::u16string text = u"1.6 \u00E9 \u20AC \U0001F600";
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    // A lone lead byte and an invalid byte each become U+FFFD, and the bytes around them are kept.
    // An unpaired surrogate is written as the three-byte UTF-8 form of U+FFFD.
    EXPECT_EQ(FromUtf8("\xC3"), u"\uFFFD");
    EXPECT_EQ(FromUtf8("a\xFF"
                       "b"),
              u"a\uFFFDb");
    EXPECT_EQ(ToUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
}

}  // namespace
