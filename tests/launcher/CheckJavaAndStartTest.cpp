// The decision, driven through the recording platform: every call the check
// makes, in order, with its exact arguments.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "HostSystem.h"
#include "Thrown.h"
#include "Unit1.h"
#include "vcl/Registry.h"
#include "vcl/SysUtils.h"
#include "vcl/WinConsts.h"

namespace {

using namespace vcl;
using host::Utf16Bytes;
namespace registry = vcl::registry;
using Calls = std::vector<std::string>;

// The key path Store writes CurrentVersion under, below HKEY_LOCAL_MACHINE and without leading or
// trailing backslashes.
const std::u16string kKey = u"Software\\JavaSoft\\Java RunTime Environment";

// The recorded launch expected whenever the runtime is new enough; its folder is the executable
// folder that host::Reset leaves, since TheArchiveIsLookedForInTheLaunchersOwnFolder shows the
// folder follows the executable.
const std::string kStart =
    "ShellExecuteW(0x0, \"open\", \"javaw\", \"-jar \"C:\\Program Files\\TambleWick\\TambleWick.jar\"\", null, 1)";
// The recorded question box without its result; the answer tests append " -> " and the button the
// fake box returned.
const std::string kQuestion =
    "MessageBox(\"This tool requires Java Runtime Environment version 1.6 or newer to run. Please download and "
    "install the JRE and run this setup again. Do you want to download it now?\", \"Java Runtime Environment "
    "needed!\", 0x24)";
// The launch expected only after a Yes answer; its first argument is the owner handle as the
// recording platform prints it.
const std::string kDownload = "ShellExecuteW(0xA110, \"open\", \"http://www.java.com/getjava/\", null, null, 2)";
// The notice expected after any answer other than Yes; its caption is the application title set in
// SetUp.
const std::string kManual =
    "ShowMessage(\"Please download the Java Runtime Environment manually to run TambleWick.\", caption "
    "\"Tamblewick\")";

// A registry record: no key, a key without the value, or a typed value.
struct Record {
    // Only Value makes Store write a value: NoKey leaves the registry empty and NoValue creates
    // the key alone.
    enum { NoKey, NoValue, Value } kind = Value;
    // Ignored unless kind is Value.
    std::uint32_t type = registry::TypeSz;
    std::vector<std::uint8_t> data;
    // Text for SCOPED_TRACE, so a failing case names the stored record.
    std::string label;

    // Utf16Bytes without a second argument includes the terminating NUL, so u"1.6" is stored as 8
    // bytes.
    static Record Text(const std::u16string& text) { return {Value, registry::TypeSz, Utf16Bytes(text), ToUtf8(text)}; }
    // Stores raw bytes under an explicit type, for non-text types and for text with embedded NULs.
    static Record Typed(std::uint32_t type, std::vector<std::uint8_t> data, std::string label) {
        return {Value, type, std::move(data), std::move(label)};
    }
};

// Each case drives the real CheckJavaAndStart against the recording platform and compares the full
// list of recorded calls.
class CheckJavaAndStartTest : public ::testing::Test {
protected:
    // The check is called here without the form, so the decimal separator is set to '.' directly,
    // as the form's creation would set it.
    void SetUp() override {
        host::Reset();
        Application->SetMainFormOnTaskBar(true);
        Application->SetTitle(u"Tamblewick");
        FormatSettings.DecimalSeparator = u'.';
    }

    // Clearing first means each case sees only its own record; this also drops any value a
    // previous case left behind.
    static void Store(const Record& r) {
        host::Registry().Clear();
        if (r.kind == Record::NoValue) host::Registry().AddKey(HKEY_LOCAL_MACHINE, kKey);
        if (r.kind == Record::Value)
            host::Registry().SetValue(HKEY_LOCAL_MACHINE, kKey, u"CurrentVersion", r.type, r.data);
    }

    // Calls are cleared before the record is stored, so the returned list holds only what
    // CheckJavaAndStart recorded; the default answer is IDNO.
    static Calls Run(const Record& r, int answer = IDNO) {
        host::ClearCalls();
        Store(r);
        host::SetMessageBoxAnswer(answer);
        CheckJavaAndStart();
        return host::Calls();
    }

    // Every recorded launch or box must have happened with no registry key open, and none may stay
    // open afterwards, so the key is closed before anything is started or asked.
    static void ExpectNothingAskedWithTheRegistryOpen() {
        for (const auto& a : host::Actions()) EXPECT_EQ(a.openRegistryKeys, 0);
        EXPECT_EQ(host::Registry().OpenCount(), 0);
    }
};

// Each text must read as a number of at least 1.6: "16e-1" and "0.16E+1" are 1.6, an exponent
// marker with no digits is accepted, surrounding spaces are allowed, "1.60000000000000001" rounds
// to 1.6, a NUL ends the text at "1.6", and "11" compares as eleven.
TEST_F(CheckJavaAndStartTest, VersionsFrom1Point6OnStartTheArchiveAndEnd) {
    const Record cases[] = {
        Record::Text(u"1.6"),
        Record::Text(u"1.7"),
        Record::Text(u"2"),
        Record::Text(u"1.8"),
        Record::Text(u"+1.6"),
        Record::Text(u"16e-1"),
        Record::Text(u"0.16E+1"),
        Record::Text(u"1.6E"),
        Record::Text(u"1.6E+"),
        Record::Text(u"  1.6  "),
        Record::Text(u"1.60000000000000001"),
        Record::Typed(registry::TypeExpandSz, Utf16Bytes(u"1.6"), "1.6 as REG_EXPAND_SZ"),
        Record::Typed(registry::TypeSz,
                      Utf16Bytes(std::u16string(u"1.6\0"
                                                u"0_45",
                                                8)),
                      "1.6, NUL, more"),
        Record::Text(u"11"),
    };
    for (const auto& r : cases) {
        SCOPED_TRACE("CurrentVersion: " + r.label);
        // Exactly the launch and then Terminate, with no question.
        EXPECT_EQ(Run(r), (Calls{kStart, "Terminate()"}));
        ExpectNothingAskedWithTheRegistryOpen();
    }
}

// The comparison is numeric: "1.10" is 1.1 and "1." is 1.0, both below 1.6; "." reads as zero,
// "1e-999" gives a tiny value rather than an error, and a missing key, a missing value or empty
// data of any type counts as no runtime.
TEST_F(CheckJavaAndStartTest, OlderOrNoRuntimeAsksAndFollowsTheAnswer) {
    const Record cases[] = {
        Record::Text(u"1.5"),
        Record::Text(u"1.10"),
        Record::Text(u"1.4"),
        Record::Text(u"1."),
        Record::Text(u"."),
        Record::Text(u"-2"),
        Record::Text(u"1.5999999999999999"),
        Record::Text(u"1e-999"),
        Record{Record::NoKey, 0, {}, "no key"},
        Record{Record::NoValue, 0, {}, "no value"},
        Record::Typed(registry::TypeSz, {}, "empty REG_SZ"),
        Record::Typed(registry::TypeDword, {}, "empty REG_DWORD"),
    };
    struct Answer {
        int button;
        Calls then;
    };
    // Only IDYES opens the download page; IDNO and a box that returned 0 both lead to the
    // manual-download notice.
    const Answer answers[] = {
        {IDYES, {kQuestion + " -> 6", kDownload, "Terminate()"}},
        {IDNO, {kQuestion + " -> 7", kManual, "Terminate()"}},
        {0, {kQuestion + " -> 0", kManual, "Terminate()"}},  // the box could not be shown
    };
    // Each record is paired with each answer: 12 records by 3 answers give 36 runs.
    for (const auto& r : cases) {
        for (const auto& a : answers) {
            SCOPED_TRACE("CurrentVersion: " + r.label + ", answer " + std::to_string(a.button));
            EXPECT_EQ(Run(r, a.button), a.then);
            ExpectNothingAskedWithTheRegistryOpen();
        }
    }
}

// Conversion and type errors propagate out of the check as exceptions, and the call list must stay
// empty, so nothing was started or asked before the failure.
TEST_F(CheckJavaAndStartTest, FailuresLeaveBeforeAnythingIsStartedOrAsked) {
    struct Case {
        Record record;
        std::u16string message;
    };
    // Builds the conversion error text, which quotes the input exactly, with tabs and newlines
    // left unchanged.
    auto invalid = [](const std::u16string& t) { return u"'" + t + u"' is not a valid floating point value"; };
    // Tabs and newlines are not spaces, the comma is no separator, a digit outside ASCII is
    // rejected, and "1e5000" is invalid while "1e999" and "1e400" overflow; non-text types raise
    // the data-type error.
    const Case cases[] = {
        {Record::Text(u"1.6\t"), invalid(u"1.6\t")},
        {Record::Text(u"\n1.6"), invalid(u"\n1.6")},
        {Record::Text(u"1,6"), invalid(u"1,6")},
        {Record::Text(u"1.6.0_45"), invalid(u"1.6.0_45")},
        {Record::Text(u"   "), invalid(u"   ")},
        {Record::Text(u"+"), invalid(u"+")},
        {Record::Text(u"1e5000"), invalid(u"1e5000")},
        {Record::Text(u"1.\u0666"), invalid(u"1.\u0666")},
        {Record::Text(u"1e999"), u"Floating point overflow"},
        {Record::Text(u"1e400"), u"Floating point overflow"},
        {Record::Typed(registry::TypeDword, {1, 0, 0, 0}, "REG_DWORD 1"), u"Invalid data type for 'CurrentVersion'"},
        {Record::Typed(registry::TypeQword, {2, 0, 0, 0, 0, 0, 0, 0}, "REG_QWORD 2"),
         u"Invalid data type for 'CurrentVersion'"},
        {Record::Typed(registry::TypeBinary, {0x31}, "REG_BINARY"), u"Invalid data type for 'CurrentVersion'"},
        {Record::Typed(registry::TypeMultiSz, Utf16Bytes(std::u16string(u"1.7\0", 4)), "REG_MULTI_SZ"),
         u"Invalid data type for 'CurrentVersion'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("CurrentVersion: " + c.record.label);
        EXPECT_EQ(ThrownMessage<Exception>([&] { Run(c.record); }), c.message);
        EXPECT_EQ(host::Calls(), Calls{});
    }
    // The value is set directly rather than through Run, because Store would clear the registry
    // first.
    host::Registry().GrowBeforeFetch(true);
    host::Registry().SetValue(HKEY_LOCAL_MACHINE, kKey, u"CurrentVersion", registry::TypeSz, Utf16Bytes(u"1.7"));
    host::ClearCalls();
    // Only ERegistryException is caught here, so any other exception type fails the test.
    EXPECT_EQ(ThrownMessage<ERegistryException>([] { CheckJavaAndStart(); }),
              u"Failed to get data for 'CurrentVersion'");
    EXPECT_EQ(host::Calls(), Calls{});
}

// The archive path is the launcher's folder plus TambleWick.jar in quotes, whatever the executable
// is called; paths longer than 260 characters, UNC shares and forward slashes in the folder are
// all kept as they are.
TEST_F(CheckJavaAndStartTest, TheArchiveIsLookedForInTheLaunchersOwnFolder) {
    struct Case {
        std::u16string exe, parameters;
    };
    const std::u16string deep = u"C:\\" + std::u16string(300, u'x') + u"\\";
    const Case cases[] = {
        {u"C:\\Program Files (x86)\\Tamble Wick\\TambleWick_Start.exe",
         u"-jar \"C:\\Program Files (x86)\\Tamble Wick\\TambleWick.jar\""},
        {u"D:\\TambleWick_Start.exe", u"-jar \"D:\\TambleWick.jar\""},
        {u"\\\\server\\share\\apps\\TambleWick_Start.exe", u"-jar \"\\\\server\\share\\apps\\TambleWick.jar\""},
        {deep + u"TambleWick_Start.exe", u"-jar \"" + deep + u"TambleWick.jar\""},
        {u"C:\\odd/dir\\T.exe", u"-jar \"C:\\odd/dir\\TambleWick.jar\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.exe));
        host::SetExeName(c.exe);
        Run(Record::Text(u"1.7"));
        // ASSERT stops this case before front() is called on an empty list.
        ASSERT_FALSE(host::Actions().empty());
        EXPECT_EQ(host::Actions().front().parameters, c.parameters);
        // LaunchParameters on the extracted folder must agree with the launch the check actually
        // recorded.
        EXPECT_EQ(LaunchParameters(ExtractFilePath(c.exe)), c.parameters);
    }
}

TEST(FixedValues, AsTheCompanionApplicationNeedsThem) {
    EXPECT_EQ(MinimumRuntimeVersion, 1.6);
    EXPECT_EQ(std::u16string(FallbackRuntimeVersion), u"1.4");
    const std::u16string page = DownloadPage;
    // A start position of 0 for rfind makes this a starts-with check.
    EXPECT_EQ(page.rfind(u"http://", 0), 0u);
    // "/getjava/" is 9 characters long, so the page must end with it.
    EXPECT_EQ(page.substr(page.size() - 9), u"/getjava/");
}

}  // namespace
