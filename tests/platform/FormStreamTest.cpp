// The main window's description: readable source, binary layout, and the
// properties the form takes from it.
#include <gtest/gtest.h>

#include <string>

#include "FormData.h"
#include "vcl/FormStream.h"
#include "vcl/SysUtils.h"

namespace {

using namespace vcl;

// Lets a list of int literals, including hex values and computed bytes, become a byte vector.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> list) {
    std::vector<std::uint8_t> v;
    for (const int b : list) v.push_back(static_cast<std::uint8_t>(b));
    return v;
}

// Raw characters with no length prefix and no terminator.
std::vector<std::uint8_t> Text(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

// Builds the expected stream by hand: the "TPF0" signature, then the class name and object name as
// short strings, then each property as a short-string name followed by a tag byte and its payload,
// and finally two zero bytes.
TEST(FormStream, BuiltDescriptionHasTheStandardLayout) {
    std::vector<std::uint8_t> expected = Text("TPF0");
    auto add = [&](const std::vector<std::uint8_t>& part) {
        expected.insert(expected.end(), part.begin(), part.end());
    };
    // The length fits in one byte, so names longer than 255 characters cannot be written this way.
    auto shortString = [&](const std::string& s) {
        expected.push_back(static_cast<std::uint8_t>(s.size()));
        add(Text(s));
    };
    auto property = [&](const std::string& name, const std::vector<std::uint8_t>& value) {
        shortString(name);
        add(value);
    };
    auto ident = [&](const std::string& s) {
        std::vector<std::uint8_t> v{7, static_cast<std::uint8_t>(s.size())};
        v.insert(v.end(), s.begin(), s.end());
        return v;
    };
    auto string = [&](const std::string& s) {
        std::vector<std::uint8_t> v{6, static_cast<std::uint8_t>(s.size())};
        v.insert(v.end(), s.begin(), s.end());
        return v;
    };
    shortString("TForm1");
    shortString("Form1");
    property("Left", Bytes({2, 0}));
    property("Top", Bytes({2, 0}));
    property("Caption", string("Form1"));
    // Tag 3 carries two bytes, low byte first: 337 gives 0x51, then 0x01.
    property("ClientHeight", Bytes({3, 337 & 0xFF, 337 >> 8}));
    property("ClientWidth", Bytes({3, 635 & 0xFF, 635 >> 8}));
    property("Color", ident("clBtnFace"));
    property("Font.Charset", ident("DEFAULT_CHARSET"));
    property("Font.Color", ident("clWindowText"));
    // 0xF5 read as a signed byte is -11, the font height expected at 96 pixels per inch.
    property("Font.Height", Bytes({2, 0xF5}));
    property("Font.Name", string("Tahoma"));
    property("Font.Style", Bytes({11, 0}));
    property("OldCreateOrder", Bytes({8}));
    property("OnCreate", ident("FormCreate"));
    property("PixelsPerInch", Bytes({2, 96}));
    property("TextHeight", Bytes({2, 13}));
    add(Bytes({0, 0}));
    EXPECT_EQ(testdata::MainFormStream(), expected);
}

// At the designed 96 pixels per inch the values apply unchanged.
TEST(FormStream, AppliedPropertiesAtTheDesignedDensityAndRescaled) {
    const TFormDescription form = ReadFormStream(testdata::MainFormStream());
    EXPECT_EQ(form.ClassName, "TForm1");
    EXPECT_EQ(form.Name, "Form1");

    TFormProperties expected;
    expected.Caption = u"Form1";
    expected.ClientWidth = 635;
    expected.ClientHeight = 337;
    expected.Color = clBtnFace;
    expected.Font = TFontProperties{1, clWindowText, -11, u"Tahoma", 0};
    expected.OnCreate = u"FormCreate";
    expected.PixelsPerInch = 96;
    expected.TextHeight = 13;
    EXPECT_EQ(ApplyFormDescription(form, 96), expected);

    // At 120 pixels per inch font and client area grow by 5/4.
    const TFormProperties scaled = ApplyFormDescription(form, 120);
    // 635 times 5/4 is 793.75, which rounds to 794; 337 gives 421.25, which rounds to 421; and -11
    // gives -13.75, which rounds to -14.
    EXPECT_EQ(scaled.ClientWidth, 794);
    EXPECT_EQ(scaled.ClientHeight, 421);
    EXPECT_EQ(scaled.Font.Height, -14);
    EXPECT_EQ(scaled.Caption, u"Form1");
}

// Covers quoted text with a doubled quote and UTF-8 input, integers beyond 32 bits, booleans,
// named and empty sets, and identifiers, then checks that writing and reading back gives an equal
// description.
TEST(FormStream, TextAndStreamRoundTripEveryValueKind) {
    const std::string source =
        "object Main: TMain\n"
        "  Caption = 'It''s h\xC3\xA9re'\n"
        "  Big = 100000\n"
        "  Huge = -5000000000\n"
        "  Flag = True\n"
        "  Off = False\n"
        "  Style = [fsBold, fsItalic]\n"
        "  Empty = []\n"
        "  Kind = clWindow\n"
        "end\n";
    const TFormDescription form = ParseFormText(source);
    ASSERT_EQ(form.Properties.size(), 8u);
    EXPECT_EQ(form.Properties[0].Value.text, u"It's h\u00E9re");
    // Index 2 is Huge, since Caption and Big come before it.
    EXPECT_EQ(form.Properties[2].Value.integer, -5000000000LL);
    EXPECT_EQ(ReadFormStream(WriteFormStream(form)), form);
}

TEST(FormStream, MalformedInputIsAReadError) {
    // Covers an empty stream, a wrong signature, a stream cut off before its end markers, an
    // unknown tag byte, and bytes after the end markers.
    const std::vector<std::vector<std::uint8_t>> streams = {
        {},
        Text("TPF1"),
        Text("TPF0\x06TForm1\x05"
             "Form1"),  // ends early
        Text("TPF0\x06TForm1\x05"
             "Form1\x04Left\x63"),  // unknown value tag
        Text("TPF0\x06TForm1\x05"
             "Form1\x00\x00"
             "extra"),
    };
    for (std::size_t i = 0; i < streams.size(); ++i) {
        SCOPED_TRACE("stream " + std::to_string(i));
        EXPECT_THROW(ReadFormStream(streams[i]), EReadError);
    }
    // Covers empty text, a missing end, an unterminated string, a missing colon, a missing value,
    // and text after the end.
    for (const char* text : {"", "object X: Y\n", "object X: Y\n  A = 'open\nend\n", "object X Y\nend\n",
                             "object X: Y\n  A = \nend\n", "object X: Y\nend\nmore\n"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ParseFormText(text), EReadError);
    }
    // Applying rejects a property the form does not know, and a known property given the wrong
    // kind of value.
    TFormDescription unknown{"TForm1", "Form1", {{"Visible", {TFormValue::Kind::True, 0, {}, {}}}}};
    EXPECT_THROW(ApplyFormDescription(unknown, 96), EReadError);
    TFormDescription wrongKind{"TForm1", "Form1", {{"ClientWidth", {TFormValue::Kind::True, 0, {}, {}}}}};
    EXPECT_THROW(ApplyFormDescription(wrongKind, 96), EReadError);
}

}  // namespace
