/*
 * Runs probe::Run with an argument list and a launcher folder, and checks its exit code, standard
 * output and error text. Its first output line gives the decision: "start:" with the command,
 * "ask", or "error:" with the message. The later lines explain what was read, and bad arguments
 * give exit code 2 with a usage line on the error stream and no output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Probe.h"

namespace {

// With no newline, find returns npos and substr keeps the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(Probe, FirstLineSaysWhatTheLauncherWouldDo) {
    struct Case {
        std::vector<std::string> args;
        std::string first;
    };
    // --folder replaces the default folder, and a trailing backslash is not doubled; --data-hex
    // gives raw bytes, may contain spaces, and may be empty, which reads as an empty value.
    const Case cases[] = {
        {{"--text", "1.7"}, "start: javaw -jar \"C:\\Launcher\\TambleWick.jar\""},
        {{"--text", "1.6", "--folder", "D:\\Some Folder"}, "start: javaw -jar \"D:\\Some Folder\\TambleWick.jar\""},
        {{"--folder", "E:\\", "--text", "2"}, "start: javaw -jar \"E:\\TambleWick.jar\""},
        {{"--text", "1.5"}, "ask"},
        {{"--absent"}, "ask"},
        {{"--type", "REG_SZ", "--data-hex", ""}, "ask"},
        {{"--type", "REG_EXPAND_SZ", "--data-hex", "31002e003600"},
         "start: javaw -jar \"C:\\Launcher\\TambleWick.jar\""},
        {{"--text", "1,6"}, "error: '1,6' is not a valid floating point value."},
        {{"--text", "1e999"}, "error: Floating point overflow."},
        {{"--text", "1.\xD9\xA6"}, "error: '1.\xD9\xA6' is not a valid floating point value."},
        {{"--type", "REG_DWORD", "--data-hex", "01000000"}, "error: Invalid data type for 'CurrentVersion'"},
        {{"--type", "REG_MULTI_SZ", "--data-hex", "31 00 00 00 00 00"},
         "error: Invalid data type for 'CurrentVersion'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        const probe::Result r = probe::Run(c.args, {u"C:\\Launcher\\", nullptr});
        // On an unexpected exit code, the error text is printed.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(FirstLine(r.out), c.first);
    }
}

TEST(Probe, ExplainsWhatItReadForPeople) {
    const probe::Result r = probe::Run({"--text", "1.5"}, {u"C:\\L\\", nullptr});
    // "1.5" in UTF-16 with its NUL is 4 units, which makes 8 bytes.
    EXPECT_NE(r.out.find("registry: CurrentVersion is REG_SZ, 8 bytes: \"1.5\\x00\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("number: 1.5, below 1.6"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("on No: the message \"Please download the Java Runtime Environment manually to run "
                         "TambleWick.\" (caption \"Tamblewick\")"),
              std::string::npos)
        << r.out;
}

// Covers no arguments, options missing their value or partner, an unknown type, a non-hex digit,
// an odd hex length, conflicting options, and an unknown option.
TEST(Probe, BadUsageExitsWith2AndSaysWhy) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--text"},
        {"--type", "REG_SZ"},
        {"--type", "REG_FOO", "--data-hex", "00"},
        {"--type", "REG_SZ", "--data-hex", "0g"},
        {"--type", "REG_SZ", "--data-hex", "001"},
        {"--text", "1.7", "--absent"},
        {"--bogus"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.empty() ? "(none)" : args.front());
        const probe::Result r = probe::Run(args, {u"C:\\L\\", nullptr});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: TambleWick_Probe"), std::string::npos);
    }
}

}  // namespace
