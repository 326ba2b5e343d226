// Form descriptions: the readable text kept in the repository, the binary
// stream bound into the executable, and the properties a form takes from it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

struct TFormValue {
    enum class Kind { Integer, String, Ident, False, True, Set };
    Kind kind = Kind::Integer;
    std::int64_t integer = 0;
    std::u16string text;                  // String and Ident
    std::vector<std::u16string> members;  // Set

    friend bool operator==(const TFormValue&, const TFormValue&) = default;
};

struct TFormProperty {
    std::string Name;  // dotted for nested objects, e.g. "Font.Height"
    TFormValue Value;
    friend bool operator==(const TFormProperty&, const TFormProperty&) = default;
};

struct TFormDescription {
    std::string ClassName;
    std::string Name;
    std::vector<TFormProperty> Properties;
    friend bool operator==(const TFormDescription&, const TFormDescription&) = default;
};

// Both throw EReadError on malformed input.
TFormDescription ParseFormText(std::string_view text);
TFormDescription ReadFormStream(std::span<const std::uint8_t> stream);
std::vector<std::uint8_t> WriteFormStream(const TFormDescription& form);

using TColor = std::int32_t;
inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clBtnFace = clSystemColor | 15;

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFontProperties {
    int Charset = 1;  // DEFAULT_CHARSET
    TColor Color = clWindowText;
    int Height = -11;
    std::u16string Name = u"Tahoma";
    unsigned Style = 0;
    friend bool operator==(const TFontProperties&, const TFontProperties&) = default;
};

struct TFormProperties {
    int Left = 0;
    int Top = 0;
    std::u16string Caption;
    int ClientWidth = 0;
    int ClientHeight = 0;
    TColor Color = clBtnFace;
    TFontProperties Font;
    bool OldCreateOrder = false;
    std::u16string OnCreate;  // name of the published handler, empty for none
    int PixelsPerInch = 96;
    int TextHeight = 13;
    friend bool operator==(const TFormProperties&, const TFormProperties&) = default;
};

// Applies a description, rescaling font and client size from the density it
// was laid out for to the screen's. Throws EReadError on unknown properties.
TFormProperties ApplyFormDescription(const TFormDescription& form, int screenPixelsPerInch);

}  // namespace vcl
