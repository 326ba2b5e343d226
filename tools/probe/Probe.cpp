/*
 * Runs the launcher's Java runtime check inside this process, either against a chosen registry
 * value or against the real registry, and turns the outcome into text for people. Run parses the
 * options, seeds the host registry with the --text or --type/--data-hex value (or writes nothing
 * for --absent) and routes all registry reads through Watching. It then calls CheckJavaAndStart
 * and reads the actions the host recorded. The options must be parsed and the host reset and
 * seeded before the backend is installed, and the backend is cleared again before the actions are
 * reported. Argument errors give exit code 2, with the usage text in err.
 */
#include "Probe.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "HostSystem.h"
#include "Unit1.h"
#include "vcl/Registry.h"
#include "vcl/SysUtils.h"

namespace probe {
namespace {

using vcl::FromUtf8;
using vcl::ToUtf8;
namespace host = vcl::host;
namespace registry = vcl::registry;

// Returned for --help and appended after every usage error.
const char kUsage[] =
    "usage: TambleWick_Probe [--folder DIR] (--text TEXT | --type TYPE --data-hex HEX | --absent)\n"
    "  TYPE: REG_SZ REG_EXPAND_SZ REG_BINARY REG_DWORD REG_QWORD REG_MULTI_SZ REG_NONE\n"
    "  On Windows, with no value option, the real registry is read as the launcher reads it.\n";

// The key and value the check reads. The messages in DescribeRead spell out the same path, so a
// change here must be made there too.
const char16_t kKey[] = u"Software\\JavaSoft\\Java RunTime Environment";
const char16_t kValue[] = u"CurrentVersion";

struct TypeName {
    const char* name;
    std::uint32_t type;
};
// Serves both ways: NameOfType scans it by code, and the --type handling in Run scans it by name.
constexpr TypeName kTypes[] = {
    {"REG_NONE", registry::TypeNone},     {"REG_SZ", registry::TypeSz},       {"REG_EXPAND_SZ", registry::TypeExpandSz},
    {"REG_BINARY", registry::TypeBinary}, {"REG_DWORD", registry::TypeDword}, {"REG_MULTI_SZ", registry::TypeMultiSz},
    {"REG_QWORD", registry::TypeQword},
};

// Codes not in the table print as "type N", for example "type 11".
std::string NameOfType(std::uint32_t type) {
    for (const auto& t : kTypes)
        if (t.type == type) return t.name;
    return "type " + std::to_string(type);
}

// Thrown only while the options are processed. Run catches it and returns exit code 2.
struct UsageError {
    std::string message;
};

// Takes two digits per byte, high nibble first. Spaces, colons and hyphens are skipped anywhere,
// so "0A:1b" and "0a 1B" both give {0x0A, 0x1B}, while "0A1" fails as odd.
std::vector<std::uint8_t> ParseHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    int pending = -1;
    for (const char c : hex) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c == ' ' || c == ':' || c == '-')
            continue;
        else
            throw UsageError{"--data-hex: '" + std::string(1, c) + "' is not a hex digit"};
        // A pending value of -1 means no half byte is waiting.
        if (pending < 0) {
            pending = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(pending * 16 + digit));
            pending = -1;
        }
    }
    if (pending >= 0) throw UsageError{"--data-hex: an odd number of hex digits"};
    return bytes;
}

// Notes what the accessor read, for the lines meant for people.
class Watching final : public registry::Backend {
public:
    explicit Watching(registry::Backend& inner) : inner_(inner) {}
    long OpenKey(registry::Key parent, const std::u16string& subKey, std::uint32_t access,
                 registry::Key* result) override {
        const long status = inner_.OpenKey(parent, subKey, access, result);
        // This is overwritten on each open, so it reflects only the latest open.
        keyOpened = status == registry::Success;
        return status;
    }
    long QueryValue(registry::Key key, const std::u16string& name, std::uint32_t* type, std::uint8_t* data,
                    std::uint32_t* size) override {
        const long status = inner_.QueryValue(key, name, type, data, size);
        // Only successful queries are recorded. A query that passes no data buffer updates the
        // type and size but leaves the bytes as they were.
        if (status == registry::Success) {
            valueFound = true;
            valueType = type != nullptr ? *type : 0;
            valueSize = *size;
            if (data != nullptr) bytes.assign(data, data + *size);
        }
        return status;
    }
    void CloseKey(registry::Key key) override { inner_.CloseKey(key); }

    bool keyOpened = false;
    bool valueFound = false;
    std::uint32_t valueType = 0;
    std::uint32_t valueSize = 0;
    std::vector<std::uint8_t> bytes;

private:
    registry::Backend& inner_;
};

// Wraps the text in double quotes and shows each code unit below 0x20 as an escape, so a
// terminating NUL appears as \x00.
std::string Printable(const std::u16string& text) {
    std::string out = "\"";
    for (const char16_t c : text) {
        if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned>(c));
            out += buffer;
        } else {
            out += ToUtf8(std::u16string(1, c));
        }
    }
    return out + "\"";
}

// The shortest text that reads back as the same double.
std::string Number(double value) {
    char buffer[64];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
}

// Checks in order whether the key opened, whether a value was found and whether it is empty, then
// gives type and size. String types are decoded from the recorded bytes as little-endian UTF-16,
// and an odd last byte is dropped.
std::string DescribeRead(const Watching& w) {
    if (!w.keyOpened) return "registry: no key HKLM\\Software\\JavaSoft\\Java RunTime Environment\\";
    if (!w.valueFound) return "registry: the key has no CurrentVersion value";
    if (w.valueSize == 0) return "registry: CurrentVersion is empty (" + NameOfType(w.valueType) + ")";
    std::string line =
        "registry: CurrentVersion is " + NameOfType(w.valueType) + ", " + std::to_string(w.valueSize) + " bytes";
    if (w.valueType == registry::TypeSz || w.valueType == registry::TypeExpandSz) {
        std::u16string text;
        for (std::size_t i = 0; i + 1 < w.bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(w.bytes[i] | (w.bytes[i + 1] << 8)));
        line += ": " + Printable(text);
    }
    return line;
}

}  // namespace

Result Run(const std::vector<std::string>& args, const Environment& environment) {
    Result result;
    std::optional<std::u16string> folder;
    std::optional<std::string> text, typeName, hex;
    bool absent = false;
    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            // Consumes the following argument and advances i, so the loop does not treat the value
            // as an option. An option with no value after it throws.
            auto next = [&]() -> std::string {
                if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
                return args[++i];
            };
            if (a == "--folder")
                folder = FromUtf8(next());
            else if (a == "--text")
                text = next();
            else if (a == "--type")
                typeName = next();
            else if (a == "--data-hex")
                hex = next();
            else if (a == "--absent")
                absent = true;
            else if (a == "--help" || a == "-h") {
                result.out = kUsage;
                return result;
            } else
                throw UsageError{"unknown argument '" + a + "'"};
        }
        // --type and --data-hex count as one choice, so for example --text together with --absent
        // gives 2 and is refused.
        const int chosen = (text ? 1 : 0) + (typeName || hex ? 1 : 0) + (absent ? 1 : 0);
        if (chosen > 1) throw UsageError{"give only one of --text, --type/--data-hex and --absent"};
        if (typeName.has_value() != hex.has_value()) throw UsageError{"--type and --data-hex go together"};
        // With no value option the real registry is used, which exists only when the environment
        // provides one.
        if (chosen == 0 && environment.realRegistry == nullptr)
            throw UsageError{"there is no registry here: give --text, --type with --data-hex, or --absent"};

        // The host is reset before seeding, so the value written below is the only one set here.
        host::Reset();
        vcl::Application->SetTitle(u"Tamblewick");  // as the program entry sets it
        if (text) {
            host::Registry().SetValue(vcl::HKEY_LOCAL_MACHINE, kKey, kValue, registry::TypeSz,
                                      host::Utf16Bytes(FromUtf8(*text)));
        } else if (typeName) {
            std::optional<std::uint32_t> type;
            for (const auto& t : kTypes)
                if (*typeName == t.name) type = t.type;
            if (!type) throw UsageError{"unknown registry type '" + *typeName + "'"};
            // ParseHex can throw here. This is still inside the try, so bad hex is reported as a
            // usage error.
            host::Registry().SetValue(vcl::HKEY_LOCAL_MACHINE, kKey, kValue, *type, ParseHex(*hex));
        }
    } catch (const UsageError& e) {
        result.exitCode = 2;
        result.err = "TambleWick_Probe: " + e.message + "\n" + kUsage;
        return result;
    }

    std::u16string dir = folder.value_or(environment.ownFolder);
    // A backslash is appended unless the folder is empty or already ends in a backslash or colon.
    // So "C:\tools" becomes "C:\tools\", and "C:" stays as it is.
    if (!dir.empty() && dir.back() != u'\\' && dir.back() != u':') dir += u'\\';
    host::SetExeName(dir + u"TambleWick_Start.exe");

    // Any value option selects the seeded host registry. Otherwise the real one is used, which the
    // check at 375 ensured is not null.
    registry::Backend& source =
        (text || typeName || absent) ? static_cast<registry::Backend&>(host::Registry()) : *environment.realRegistry;
    Watching watching(source);
    // Installed before the check so that every registry access the launcher makes passes through
    // Watching.
    host::UseRegistryBackend(&watching);

    std::optional<std::u16string> error;
    try {
        // As the main form's creation handler does before the check.
        vcl::FormatSettings.DecimalSeparator = u'.';
        CheckJavaAndStart();
    } catch (const vcl::Exception& e) {
        error = vcl::ExceptionBoxText(e.Message());
    }

    // Built before the second read below, which also passes through Watching, so it describes only
    // what the check itself read.
    std::string details = "  " + DescribeRead(watching) + "\n";
    if (!error) {
        // Read again only to tell people which number the text became.
        vcl::TRegistry reg(vcl::KEY_READ);
        reg.SetRootKey(vcl::HKEY_LOCAL_MACHINE);
        reg.OpenKey(u"\\Software\\JavaSoft\\Java RunTime Environment\\", false);
        std::u16string versionText = reg.ReadString(kValue);
        // An empty string counts as nothing recorded and is replaced by FallbackRuntimeVersion, as
        // the next lines report.
        const bool fallback = versionText.empty();
        if (fallback) versionText = FallbackRuntimeVersion;
        // Parsed with the '.' decimal separator set before the check.
        const double version = vcl::StrToFloat(versionText);
        details += "  version text: " + Printable(versionText) +
                   (fallback ? " (nothing recorded, so the fallback)" : "") + "\n  number: " + Number(version) +
                   (version >= MinimumRuntimeVersion ? ", not below " : ", below ") + Number(MinimumRuntimeVersion) +
                   "\n";
    }
    // Reverts the host to its default registry backend once both reads are done.
    host::UseRegistryBackend(nullptr);

    const auto& actions = host::Actions();
    if (error) {
        result.out = "error: " + ToUtf8(*error) + "\n" + details +
                     "  the launcher shows this in its error box (caption \"Tamblewick\"), starts nothing,\n"
                     "  then shows its empty main window \"Form1\" until it is closed\n";
        return result;
    }
    // A shell action as the first recorded action means the launcher started the program, which is
    // reported as "start".
    if (!actions.empty() && actions.front().kind == host::Action::Kind::Shell) {
        const host::Action& start = actions.front();
        result.out = "start: " + ToUtf8(start.file) + " " + ToUtf8(start.parameters) + "\n" + details + "  hands \"" +
                     ToUtf8(start.file) + "\" to the shell with verb \"" + ToUtf8(start.verb) + "\", show command " +
                     std::to_string(start.show) + ", no working directory, and ends without showing a window\n";
        return result;
    }
    // Any other outcome is reported as "ask". The question line appears only when the first action
    // was a message box, and one "on No" line is added for each recorded ShowMessage.
    result.out = "ask\n" + details;
    if (!actions.empty() && actions.front().kind == host::Action::Kind::MessageBox) {
        const host::Action& box = actions.front();
        result.out += "  question box \"" + ToUtf8(box.caption) + "\" with Yes and No: " + ToUtf8(box.text) + "\n";
    }
    result.out += "  on Yes: opens " + ToUtf8(DownloadPage) + " minimised (show command 2), then ends\n";
    for (const auto& a : actions)
        if (a.kind == host::Action::Kind::ShowMessage)
            result.out +=
                "  on No: the message \"" + ToUtf8(a.text) + "\" (caption \"" + ToUtf8(a.caption) + "\"), then ends\n";
    return result;
}

}  // namespace probe
