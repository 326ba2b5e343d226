/*
 * Holds the process-wide format settings and the base exception, plus small text helpers: path
 * extraction, message-box punctuation and UTF-16/UTF-8 conversion both ways. Neither conversion
 * ever fails: malformed input is replaced by U+FFFD and scanning goes on, so every input yields
 * some output.
 */
#include "vcl/SysUtils.h"

#include <utility>

namespace vcl {

TFormatSettings FormatSettings;

Exception::Exception(std::u16string message) : message_(std::move(message)) {}
Exception::~Exception() = default;

// Cuts after the last backslash or colon and keeps that separator, e.g. "C:\Dir\a.exe" gives
// "C:\Dir\", "C:a.exe" gives "C:", and a name with neither gives an empty string.
std::u16string ExtractFilePath(const std::u16string& fileName) {
    const std::size_t cut = fileName.find_last_of(u"\\:");
    return cut == std::u16string::npos ? std::u16string() : fileName.substr(0, cut + 1);
}

std::u16string ExceptionBoxText(const std::u16string& message) {
    // Appends a full stop only when the last character sorts above '.', so "Done" becomes "Done."
    // while "Done.", "Done!" and a trailing space stay as they are; empty text stays empty.
    if (!message.empty() && message.back() > u'.') return message + u'.';
    return message;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    // One byte per unit covers ASCII; longer encodings just grow the string.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate followed by a low one is one code point, and ++i consumes the low unit:
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;  // a lone surrogate has no UTF-8 form
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The length comes from the lead byte's high bits; continuation bytes and leads from F8 up
        // get 0 and become one U+FFFD each.
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        char32_t c = 0xFFFD;
        // A missing or truncated sequence consumes only the lead byte, so the bytes after it are
        // scanned again as fresh leads.
        if (length == 0 || i + length > text.size()) {
            i += 1;
        } else {
            // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
            // four.
            c = length == 1 ? lead : lead & (0x7F >> length);
            bool ok = true;
            for (int k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                ok = ok && (next & 0xC0) == 0x80;
                c = (c << 6) | (next & 0x3F);
            }
            // On a bad continuation byte only the lead is consumed, so that byte starts the next
            // sequence; results above 0x10FFFF or in the surrogate range also become U+FFFD.
            i += ok ? length : 1;
            if (!ok || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = 0xFFFD;
        }
        // Code points above the BMP split back into a pair, e.g. 0x1F600 into D83D DE00.
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

}  // namespace vcl
