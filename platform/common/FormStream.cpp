/*
 * Converts form descriptions between three shapes: readable source text, the binary stream kept in
 * resources, and a typed property record. TextReader and StreamReader both build the same
 * TFormDescription, a single object with a name, a class name and an ordered list of name-value
 * properties; both reject child objects. StreamWriter emits the layout StreamReader accepts.
 * ApplyFormDescription maps each property by name onto a field, rejects unknown names, and
 * rescales size fields from design to screen pixels per inch. Every malformed input ends in an
 * EReadError thrown through Fail.
 */
#include "vcl/FormStream.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <utility>
#include <string>

#include "vcl/SysUtils.h"

namespace vcl {
namespace {

// Value tags of the binary form stream.
enum Tag : std::uint8_t {
    // A zero byte also ends the property list and the child list. A set ends with an empty name,
    // whose length byte is the same zero.
    vaNull = 0,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaSet = 11,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
};

// The reader checks these four bytes before anything else, and the writer emits them first.
constexpr char kSignature[4] = {'T', 'P', 'F', '0'};

// Every parse, stream and apply error goes through here, so callers only ever see EReadError.
[[noreturn]] void Fail(const std::string& what) { throw EReadError(FromUtf8(what)); }

bool IsAscii(const std::u16string& text) {
    for (const char16_t c : text)
        if (c > 0x7F) return false;
    return true;
}

// Narrows each unit by a plain cast; the writer calls it only after IsAscii succeeds, so no unit
// loses bits.
std::string Ascii(const std::u16string& text) {
    std::string out;
    for (const char16_t c : text) out.push_back(static_cast<char>(c));
    return out;
}

// ---- readable source --------------------------------------------------------

class TextReader {
public:
    explicit TextReader(std::string_view text) : text_(text) {}

    // Accepts "object Name : Class", then "name = value" pairs up to "end", then only blanks. The
    // text form gives Name before ClassName, while the stream gives ClassName first.
    TFormDescription Parse() {
        TFormDescription form;
        Keyword("object");
        form.Name = Identifier();
        Expect(':');
        form.ClassName = Identifier();
        for (;;) {
            SkipBlanks();
            const std::string name = Identifier();
            // "end" is read as an ordinary name, so it is tested before '=' is expected.
            if (name == "end") break;
            if (name == "object") Fail(Where() + "child objects are not supported");
            Expect('=');
            form.Properties.push_back({name, Value()});
        }
        SkipBlanks();
        if (pos_ != text_.size()) Fail(Where() + "text after 'end'");
        return form;
    }

private:
    // Counts newlines as it skips them, so error messages can name the line.
    void SkipBlanks() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
            if (text_[pos_] == '\n') ++line_;
            ++pos_;
        }
    }
    std::string Where() const { return "line " + std::to_string(line_) + ": "; }
    void Expect(char c) {
        SkipBlanks();
        if (pos_ >= text_.size() || text_[pos_] != c) Fail(Where() + "expected '" + std::string(1, c) + "'");
        ++pos_;
    }
    void Keyword(const char* word) {
        if (Identifier() != word) Fail(Where() + "expected '" + word + "'");
    }
    // Dots are allowed in names, so Font.Height reads as one property name.
    std::string Identifier() {
        SkipBlanks();
        const std::size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_' || text_[pos_] == '.'))
            ++pos_;
        if (start == pos_) Fail(Where() + "expected a name");
        return std::string(text_.substr(start, pos_ - start));
    }
    // Dispatches on the first character: a quote starts a string, a minus or digit a number, '[' a
    // set, and anything else a name.
    TFormValue Value() {
        SkipBlanks();
        if (pos_ >= text_.size()) Fail(Where() + "expected a value");
        TFormValue value;
        const char c = text_[pos_];
        if (c == '\'') {
            value.kind = TFormValue::Kind::String;
            std::string raw;
            for (;;) {
                ++pos_;
                if (pos_ >= text_.size() || text_[pos_] == '\n') Fail(Where() + "unterminated string");
                // A doubled quote stands for one quote, so 'It''s' reads as It's. A string may not
                // cross a line end.
                if (text_[pos_] == '\'') {
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                        raw.push_back('\'');
                        ++pos_;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                raw.push_back(text_[pos_]);
            }
            value.text = FromUtf8(raw);
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            const std::size_t start = pos_++;
            while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
            const std::string digits(text_.substr(start, pos_ - start));
            if (digits == "-") Fail(Where() + "expected a number");
            value.integer = std::stoll(digits);
        } else if (c == '[') {
            value.kind = TFormValue::Kind::Set;
            ++pos_;
            SkipBlanks();
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                return value;
            }
            for (;;) {
                value.members.push_back(FromUtf8(Identifier()));
                SkipBlanks();
                if (pos_ < text_.size() && text_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                Expect(']');
                break;
            }
        } else {
            // True and False become booleans; any other bare name, such as clBtnFace, is kept as
            // an identifier.
            const std::string ident = Identifier();
            if (ident == "True") {
                value.kind = TFormValue::Kind::True;
            } else if (ident == "False") {
                value.kind = TFormValue::Kind::False;
            } else {
                value.kind = TFormValue::Kind::Ident;
                value.text = FromUtf8(ident);
            }
        }
        return value;
    }

    // A view only: the text must outlive the reader, which ParseFormText guarantees by using it
    // within one call.
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// ---- binary stream ----------------------------------------------------------

class StreamReader {
public:
    explicit StreamReader(std::span<const std::uint8_t> data) : data_(data) {}

    // Expects the signature, the class name, the object name, properties up to a zero byte, that
    // zero, a second zero for the empty child list, and then nothing more.
    TFormDescription Read() {
        for (const char c : kSignature)
            if (Byte() != static_cast<std::uint8_t>(c)) Fail("not a form stream");
        TFormDescription form;
        // A first byte whose high four bits are all set marks filer flags, which this reader does
        // not decode.
        if ((Peek() & 0xF0) == 0xF0) Fail("filer flags are not supported");
        form.ClassName = ShortString();
        form.Name = ShortString();
        while (Peek() != vaNull) {
            std::string name = ShortString();
            form.Properties.push_back({std::move(name), Value()});
        }
        // Consumes the zero that the loop's Peek stopped at.
        Byte();  // end of properties
        if (Byte() != vaNull) Fail("child objects are not supported");
        if (pos_ != data_.size()) Fail("data after the form");
        return form;
    }

private:
    // Throws instead of reading past the end, so every read through Byte is bounds-checked.
    std::uint8_t Peek() const {
        if (pos_ >= data_.size()) Fail("form stream ends early");
        return data_[pos_];
    }
    std::uint8_t Byte() {
        const std::uint8_t b = Peek();
        ++pos_;
        return b;
    }
    // Little-endian: the bytes 34 12 give 0x1234.
    std::uint64_t Unsigned(int bytes) {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= std::uint64_t{Byte()} << (8 * i);
        return v;
    }
    // One length byte, so at most 255 bytes follow.
    std::string ShortString() {
        const std::size_t length = Byte();
        std::string s;
        for (std::size_t i = 0; i < length; ++i) s.push_back(static_cast<char>(Byte()));
        return s;
    }
    TFormValue Value() {
        TFormValue value;
        switch (Byte()) {
        // Each cast sign-extends: a single byte FF becomes -1.
        case vaInt8: value.integer = static_cast<std::int8_t>(Unsigned(1)); break;
        case vaInt16: value.integer = static_cast<std::int16_t>(Unsigned(2)); break;
        case vaInt32: value.integer = static_cast<std::int32_t>(Unsigned(4)); break;
        case vaInt64: value.integer = static_cast<std::int64_t>(Unsigned(8)); break;
        // Only bytes up to 0x7F are accepted; each is widened directly to one UTF-16 unit.
        case vaString: {
            value.kind = TFormValue::Kind::String;
            const std::string s = ShortString();
            for (const char c : s) {
                if (static_cast<unsigned char>(c) > 0x7F) Fail("non-ASCII short string");
                value.text.push_back(static_cast<char16_t>(c));
            }
            break;
        }
        case vaWString: {
            value.kind = TFormValue::Kind::String;
            // A four-byte count of UTF-16 units follows, each unit stored in two little-endian
            // bytes.
            const std::uint64_t units = Unsigned(4);
            for (std::uint64_t i = 0; i < units; ++i) value.text.push_back(static_cast<char16_t>(Unsigned(2)));
            break;
        }
        case vaUTF8String: {
            value.kind = TFormValue::Kind::String;
            // This length counts bytes, not characters.
            const std::uint64_t length = Unsigned(4);
            std::string s;
            for (std::uint64_t i = 0; i < length; ++i) s.push_back(static_cast<char>(Byte()));
            value.text = FromUtf8(s);
            break;
        }
        case vaIdent:
            value.kind = TFormValue::Kind::Ident;
            value.text = FromUtf8(ShortString());
            break;
        case vaFalse: value.kind = TFormValue::Kind::False; break;
        case vaTrue: value.kind = TFormValue::Kind::True; break;
        case vaSet:
            value.kind = TFormValue::Kind::Set;
            for (std::string member = ShortString(); !member.empty(); member = ShortString())
                value.members.push_back(FromUtf8(member));
            break;
        default: Fail("unsupported value type in form stream");
        }
        return value;
    }

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

class StreamWriter {
public:
    // Properties are written in list order, and names longer than 255 bytes throw.
    std::vector<std::uint8_t> Write(const TFormDescription& form) {
        for (const char c : kSignature) out_.push_back(static_cast<std::uint8_t>(c));
        ShortString(form.ClassName);
        ShortString(form.Name);
        for (const auto& property : form.Properties) {
            ShortString(property.Name);
            Value(property.Value);
        }
        out_.push_back(vaNull);  // end of properties
        out_.push_back(vaNull);  // no children
        // Moves the buffer out; WriteFormStream makes a new writer for each call.
        return std::move(out_);
    }

private:
    // Keeps the low bytes, least significant first: -2 written in one byte is FE.
    void Unsigned(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void ShortString(const std::string& s) {
        if (s.size() > 255) Fail("name longer than 255 characters: " + s);
        out_.push_back(static_cast<std::uint8_t>(s.size()));
        out_.insert(out_.end(), s.begin(), s.end());
    }
    void Value(const TFormValue& value) {
        switch (value.kind) {
        case TFormValue::Kind::Integer: {
            // The smallest integer tag that holds the value, as the platform writes it.
            const std::int64_t v = value.integer;
            // 100 takes Int8, 200 takes Int16 as C8 00, and -129 also takes Int16.
            if (v >= -128 && v <= 127) {
                out_.push_back(vaInt8);
                Unsigned(static_cast<std::uint64_t>(v), 1);
            } else if (v >= -32768 && v <= 32767) {
                out_.push_back(vaInt16);
                Unsigned(static_cast<std::uint64_t>(v), 2);
            } else if (v >= INT32_MIN && v <= INT32_MAX) {
                out_.push_back(vaInt32);
                Unsigned(static_cast<std::uint64_t>(v), 4);
            } else {
                out_.push_back(vaInt64);
                Unsigned(static_cast<std::uint64_t>(v), 8);
            }
            break;
        }
        case TFormValue::Kind::String:
            // Text over 255 units or with any non-ASCII unit goes out wide: "é" becomes vaWString
            // with count 1 and two bytes.
            if (IsAscii(value.text) && value.text.size() <= 255) {
                out_.push_back(vaString);
                ShortString(Ascii(value.text));
            } else {
                out_.push_back(vaWString);
                Unsigned(value.text.size(), 4);
                for (const char16_t c : value.text) Unsigned(c, 2);
            }
            break;
        case TFormValue::Kind::Ident:
            out_.push_back(vaIdent);
            ShortString(ToUtf8(value.text));
            break;
        case TFormValue::Kind::False: out_.push_back(vaFalse); break;
        case TFormValue::Kind::True: out_.push_back(vaTrue); break;
        case TFormValue::Kind::Set:
            out_.push_back(vaSet);
            for (const auto& member : value.members) ShortString(ToUtf8(member));
            // The empty name ends the member list, the marker the reader stops at.
            ShortString("");
            break;
        }
    }

    std::vector<std::uint8_t> out_;
};

// ---- applying ---------------------------------------------------------------

[[noreturn]] void BadValue(const TFormProperty& p) { Fail("Invalid property value for " + p.Name); }

// Rejects anything outside the int range, because the record's fields are int.
int IntegerOf(const TFormProperty& p) {
    if (p.Value.kind != TFormValue::Kind::Integer || p.Value.integer < INT32_MIN || p.Value.integer > INT32_MAX)
        BadValue(p);
    return static_cast<int>(p.Value.integer);
}

bool BooleanOf(const TFormProperty& p) {
    if (p.Value.kind == TFormValue::Kind::True) return true;
    if (p.Value.kind == TFormValue::Kind::False) return false;
    BadValue(p);
}

std::u16string StringOf(const TFormProperty& p) {
    if (p.Value.kind != TFormValue::Kind::String) BadValue(p);
    return p.Value.text;
}

std::u16string IdentOf(const TFormProperty& p) {
    if (p.Value.kind != TFormValue::Kind::Ident) BadValue(p);
    return p.Value.text;
}

// Accepts either an integer or one of five names.
TColor ColorOf(const TFormProperty& p) {
    if (p.Value.kind == TFormValue::Kind::Integer) return IntegerOf(p);
    const std::u16string name = IdentOf(p);
    if (name == u"clBtnFace") return clBtnFace;
    if (name == u"clWindowText") return clWindowText;
    if (name == u"clWindow") return clSystemColor | 5;
    if (name == u"clBlack") return 0x000000;
    if (name == u"clWhite") return 0xFFFFFF;
    BadValue(p);
}

int CharsetOf(const TFormProperty& p) {
    if (p.Value.kind == TFormValue::Kind::Integer) return IntegerOf(p);
    const std::u16string name = IdentOf(p);
    if (name == u"ANSI_CHARSET") return 0;
    if (name == u"DEFAULT_CHARSET") return 1;
    if (name == u"SYMBOL_CHARSET") return 2;
    BadValue(p);
}

// Combines members with OR; [] gives 0, and a single unknown member rejects the whole property.
unsigned StyleOf(const TFormProperty& p) {
    if (p.Value.kind != TFormValue::Kind::Set) BadValue(p);
    unsigned style = 0;
    for (const auto& m : p.Value.members) {
        if (m == u"fsBold")
            style |= fsBold;
        else if (m == u"fsItalic")
            style |= fsItalic;
        else if (m == u"fsUnderline")
            style |= fsUnderline;
        else if (m == u"fsStrikeOut")
            style |= fsStrikeOut;
        else
            BadValue(p);
    }
    return style;
}

// Rounds half away from zero: 13 × 96 / 72 gives 1248 + 36 = 1284, and 1284 / 72 = 17. A negative
// value uses the same rule: -11 × 120 / 96 gives -1320 - 48 = -1368, and -1368 / 96 = -14.
int MulDiv(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    // Rounds halves away from zero, like the system's MulDiv.
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

TFormDescription ParseFormText(std::string_view text) { return TextReader(text).Parse(); }

TFormDescription ReadFormStream(std::span<const std::uint8_t> stream) { return StreamReader(stream).Read(); }

std::vector<std::uint8_t> WriteFormStream(const TFormDescription& form) { return StreamWriter().Write(form); }

TFormProperties ApplyFormDescription(const TFormDescription& form, int screenPixelsPerInch) {
    using Setter = void (*)(TFormProperties&, const TFormProperty&);
    // Looked up linearly by exact name. Properties are applied in list order, so a later duplicate
    // overwrites an earlier one.
    static const std::pair<std::string_view, Setter> kSetters[] = {
        {"Left", [](TFormProperties& r, const TFormProperty& p) { r.Left = IntegerOf(p); }},
        {"Top", [](TFormProperties& r, const TFormProperty& p) { r.Top = IntegerOf(p); }},
        {"Caption", [](TFormProperties& r, const TFormProperty& p) { r.Caption = StringOf(p); }},
        {"ClientHeight", [](TFormProperties& r, const TFormProperty& p) { r.ClientHeight = IntegerOf(p); }},
        {"ClientWidth", [](TFormProperties& r, const TFormProperty& p) { r.ClientWidth = IntegerOf(p); }},
        {"Color", [](TFormProperties& r, const TFormProperty& p) { r.Color = ColorOf(p); }},
        {"Font.Charset", [](TFormProperties& r, const TFormProperty& p) { r.Font.Charset = CharsetOf(p); }},
        {"Font.Color", [](TFormProperties& r, const TFormProperty& p) { r.Font.Color = ColorOf(p); }},
        {"Font.Height", [](TFormProperties& r, const TFormProperty& p) { r.Font.Height = IntegerOf(p); }},
        {"Font.Name", [](TFormProperties& r, const TFormProperty& p) { r.Font.Name = StringOf(p); }},
        {"Font.Style", [](TFormProperties& r, const TFormProperty& p) { r.Font.Style = StyleOf(p); }},
        {"OldCreateOrder", [](TFormProperties& r, const TFormProperty& p) { r.OldCreateOrder = BooleanOf(p); }},
        {"OnCreate", [](TFormProperties& r, const TFormProperty& p) { r.OnCreate = IdentOf(p); }},
        {"PixelsPerInch", [](TFormProperties& r, const TFormProperty& p) { r.PixelsPerInch = IntegerOf(p); }},
        {"TextHeight", [](TFormProperties& r, const TFormProperty& p) { r.TextHeight = IntegerOf(p); }},
    };
    TFormProperties result;
    for (const auto& p : form.Properties) {
        const auto setter = std::find_if(std::begin(kSetters), std::end(kSetters),
                                         [&](const auto& entry) { return entry.first == p.Name; });
        // An unknown property fails the whole form instead of being ignored.
        if (setter == std::end(kSetters)) Fail("Property " + p.Name + " does not exist");
        setter->second(result, p);
    }
    // Checked after all setters run, because the value is the divisor in the scaling below.
    if (result.PixelsPerInch <= 0) Fail("Invalid property value for PixelsPerInch");
    // Left and Top stay as designed. At design 96 and screen 120, a ClientWidth of 300 becomes
    // 375.
    if (screenPixelsPerInch != result.PixelsPerInch) {
        // Scaled forms follow the screen: font first, the client area with it.
        const int m = screenPixelsPerInch;
        const int d = result.PixelsPerInch;
        result.Font.Height = MulDiv(result.Font.Height, m, d);
        result.ClientWidth = MulDiv(result.ClientWidth, m, d);
        result.ClientHeight = MulDiv(result.ClientHeight, m, d);
        result.TextHeight = MulDiv(result.TextHeight, m, d);
        result.PixelsPerInch = m;
    }
    return result;
}

}  // namespace vcl
