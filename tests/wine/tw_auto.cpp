// Automation helper for the Wine tests: sets the runtime record, starts the
// launcher as a user would, reports every window it shows and answers it,
// then reports the exit code and what the recorder says was started.
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <set>
#include <string>
#include <vector>

#include "vcl/FormStream.h"
#include "vcl/SysUtils.h"

namespace {

// Copies each wchar_t into a char16_t one for one, which holds because wchar_t is 16 bits on
// Windows.
std::string Utf8(const std::wstring& text) { return vcl::ToUtf8(std::u16string(text.begin(), text.end())); }
std::wstring Wide(const std::string& text) {
    const std::u16string t = vcl::FromUtf8(text);
    return std::wstring(t.begin(), t.end());
}

// Every report line collects here and is written to stdout once, at the end of main or in Fail. A
// run that fails part way still shows everything it saw.
std::string out;
void Say(const std::string& line) { out += line + "\n"; }

// Exit code 3 marks a failure of the helper itself. A normal run returns 0 and gives the
// launcher's own exit code in the report.
[[noreturn]] void Fail(const std::string& why) {
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fprintf(stderr, "tw_auto: %s\n", why.c_str());
    std::exit(3);
}

// Reads the text two hex digits at a time, so "0A1" yields the single byte 0x0A and a trailing odd
// digit is dropped. stoi throws on a pair that is not hex.
std::vector<std::uint8_t> Hex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// An unknown type name ends the run through Fail, which never returns, so the function needs no
// return after the loop.
DWORD TypeOf(const std::string& name) {
    const std::pair<const char*, DWORD> types[] = {{"REG_NONE", REG_NONE},           {"REG_SZ", REG_SZ},
                                                   {"REG_EXPAND_SZ", REG_EXPAND_SZ}, {"REG_BINARY", REG_BINARY},
                                                   {"REG_DWORD", REG_DWORD},         {"REG_MULTI_SZ", REG_MULTI_SZ},
                                                   {"REG_QWORD", REG_QWORD}};
    for (const auto& [n, t] : types)
        if (name == n) return t;
    Fail("unknown registry type " + name);
}

const wchar_t kKey[] = L"Software\\JavaSoft\\Java RunTime Environment";

// The whole tree is deleted first, so nothing from an earlier run survives. "absent" stops there
// and "key" creates an empty key. "value" also writes CurrentVersion with whatever type and bytes
// were given, which need not form a valid string.
void SetRecord(const std::string& mode, DWORD type, const std::vector<std::uint8_t>& data) {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\JavaSoft");
    if (mode == "absent") return;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        Fail("cannot create the runtime key");
    if (mode == "value" &&
        RegSetValueExW(key, L"CurrentVersion", 0, type, data.data(), static_cast<DWORD>(data.size())) != ERROR_SUCCESS)
        Fail("cannot set CurrentVersion");
    RegCloseKey(key);
}

// The byte count includes the terminating NUL: "," takes (1 + 1) * 2 = 4 bytes. main writes "."
// back at the end when this was used.
void SetDecimal(const std::wstring& separator) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\International", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        Fail("cannot open the user's locale settings");
    RegSetValueExW(key, L"sDecimal", 0, REG_SZ, reinterpret_cast<const BYTE*>(separator.c_str()),
                   static_cast<DWORD>((separator.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

// Visual styles on or off for the user, as the display settings would set them.
void SetTheme(bool on) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", 0, nullptr, 0,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        Fail("cannot open the theme settings");
    auto set = [&](const wchar_t* name, const std::wstring& value) {
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    };
    set(L"ThemeActive", on ? L"1" : L"0");
    // The style file and scheme names are written only when turning themes on. Turning them off
    // sets ThemeActive to 0 and leaves the other values as they are.
    if (on) {
        set(L"DllName", L"C:\\windows\\resources\\themes\\light\\light.msstyles");
        set(L"ColorName", L"Blue");
        set(L"SizeName", L"NormalSize");
    }
    RegCloseKey(key);
}

// The screen density Wine reports to programs started after this.
void SetDensity(DWORD dpi) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        Fail("cannot open the desktop settings");
    // Zero deletes LogPixels instead of writing it, returning later programs to the default
    // density. main uses this to undo --dpi.
    if (dpi == 0)
        RegDeleteValueW(key, L"LogPixels");
    else
        RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
    RegCloseKey(key);
}

// The class name goes into a 256-unit buffer that starts out empty, so a failed call yields an
// empty name.
std::wstring ClassOf(HWND w) {
    wchar_t name[256] = L"";
    GetClassNameW(w, name, 256);
    return name;
}

// One extra unit makes room for the NUL. Trimming at the first NUL covers text that comes back
// shorter than the reported length.
std::wstring TextOf(HWND w) {
    const int length = GetWindowTextLengthW(w);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(w, text.data(), length + 1);
    text.resize(wcslen(text.c_str()));
    return text;
}

// Strips every '&' so that "&Yes" compares equal to "Yes". A doubled "&&" loses both characters.
std::wstring Unaccelerated(std::wstring text) {
    std::wstring outText;
    for (const wchar_t c : text)
        if (c != L'&') outText.push_back(c);
    return outText;
}

struct Search {
    DWORD pid;
    std::vector<HWND> found;
};

// EnumWindows calls this once per top-level window. Windows of the sought process are kept, and
// returning TRUE lets the enumeration run to the end.
BOOL CALLBACK CollectTopLevel(HWND w, LPARAM p) noexcept {
    auto* s = reinterpret_cast<Search*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == s->pid) s->found.push_back(w);
    return TRUE;
}

// EnumChildWindows visits descendants at every depth, so controls nested inside other controls are
// collected too.
BOOL CALLBACK CollectChildren(HWND w, LPARAM p) noexcept {
    reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
    return TRUE;
}

std::vector<HWND> TopLevelOf(DWORD pid) {
    Search search{pid, {}};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> Children(HWND w) {
    std::vector<HWND> children;
    EnumChildWindows(w, CollectChildren, reinterpret_cast<LPARAM>(&children));
    return children;
}

// Icon handles do not cross processes, so the icon is recognised by its
// picture: what the screen shows where the box put it, against the system's
// own icons drawn on the same background.
struct Canvas {
    int width, height;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    std::uint32_t* bits = nullptr;
    // The negative height makes the section top-down, so bits[y * width + x] is row y counted from
    // the top. The screen DC is needed only to create a compatible DC and is released at once.
    Canvas(int w, int h) : width(w), height(h) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        const HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        old = SelectObject(dc, bitmap);
    }
    // The saved object is selected back in before the bitmap is deleted, because a bitmap still
    // selected into a DC cannot be deleted.
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // GdiFlush makes pending drawing reach the bits before they are copied. The top byte is masked
    // off so that only colour takes part in comparisons.
    std::vector<std::uint32_t> Pixels() const {
        GdiFlush();
        std::vector<std::uint32_t> p(bits, bits + width * height);
        for (auto& v : p) v &= 0xFFFFFF;
        return p;
    }
};

// Copies the icon's square from the screen and takes its top-left pixel as the background. Each
// system icon is then drawn at the same size onto that background colour, and the first exact
// pixel match gives the name. A square of a single colour counts as no icon, and a picture
// matching none of the four is "other".
std::string IconName(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    // The box draws its icon at the size the screen density asks for.
    const int size = std::min(r.right - r.left, r.bottom - r.top);
    if (size <= 0) return "none";
    Canvas shown(size, size);
    const HDC screen = GetDC(nullptr);
    BitBlt(shown.dc, 0, 0, size, size, screen, r.left, r.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    const std::vector<std::uint32_t> seen = shown.Pixels();
    const std::uint32_t background = seen[0];
    if (std::all_of(seen.begin(), seen.end(), [&](std::uint32_t v) { return v == background; })) return "none";
    const std::pair<LPCWSTR, const char*> icons[] = {
        {IDI_QUESTION, "question"}, {IDI_ERROR, "error"}, {IDI_WARNING, "warning"}, {IDI_INFORMATION, "information"}};
    for (const auto& [id, name] : icons) {
        Canvas drawn(size, size);
        for (int i = 0; i < size * size; ++i) drawn.bits[i] = background;
        const auto icon = static_cast<HICON>(LoadImageW(nullptr, id, IMAGE_ICON, size, size, LR_SHARED));
        DrawIconEx(drawn.dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
        if (drawn.Pixels() == seen) return name;
    }
    return "other";
}

// Carriage returns are dropped and line feeds become a literal \n, so text of several lines stays
// on one report line.
std::string Quoted(const std::wstring& text) {
    std::string s = Utf8(text), q = "\"";
    for (const char c : s) {
        if (c == '\r') continue;
        if (c == '\n')
            q += "\\n";
        else
            q.push_back(c);
    }
    return q + "\"";
}

// The program's other visible top-level windows that a modal box has disabled.
std::vector<HWND> TopLevelOf(DWORD pid);

// Reports the box, its owner with that owner's visibility, and each visible child. Icon statics
// are named by their picture, buttons by label with the default marked, and other controls by
// their text when they have any. The lines on other windows are sorted so the report does not
// depend on enumeration order.
void DescribeDialog(HWND w) {
    const HWND owner = GetWindow(w, GW_OWNER);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    Say("window: " + Utf8(ClassOf(w)) + " " + Quoted(TextOf(w)));
    Say("  owner: " + (owner == nullptr
                           ? std::string("none")
                           : Utf8(ClassOf(owner)) + (IsWindowVisible(owner) ? " (visible)" : " (hidden)")));
    for (const HWND child : Children(w)) {
        if (!IsWindowVisible(child)) continue;
        const std::wstring cls = ClassOf(child);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if (_wcsicmp(cls.c_str(), L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
            // A null handle needs no picture: the box has no icon.
            const bool hasIcon = SendMessageW(child, STM_GETICON, 0, 0) != 0;
            Say("  icon: " + (hasIcon ? IconName(child) : std::string("none")));
        } else if (_wcsicmp(cls.c_str(), L"Button") == 0) {
            const bool isDefault = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
            Say("  button: " + Utf8(Unaccelerated(TextOf(child))) + (isDefault ? " (default)" : ""));
        } else if (!TextOf(child).empty()) {
            Say("  text: " + Quoted(TextOf(child)));
        }
    }
    // Lists every other visible top-level window of the same process and whether the box has left
    // it enabled or disabled.
    std::vector<std::string> others;
    for (const HWND other : TopLevelOf(pid))
        if (other != w && IsWindowVisible(other))
            others.push_back("  other window " + Quoted(TextOf(other)) +
                             (IsWindowEnabled(other) ? ": enabled" : ": disabled"));
    std::sort(others.begin(), others.end());
    for (const auto& line : others) Say(line);
}

// Reports the frame from its style bits, the window state, and the taskbar button. The client size
// is reported only in the normal state.
void DescribeForm(HWND w) {
    const LONG style = GetWindowLongW(w, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(w, GWL_EXSTYLE);
    Say("window: " + Utf8(ClassOf(w)) + " " + Quoted(TextOf(w)));
    std::string flags;
    if ((style & WS_THICKFRAME) != 0) flags += " sizeable";
    if ((style & WS_SYSMENU) != 0) flags += " system-menu";
    if ((style & WS_MINIMIZEBOX) != 0) flags += " minimize-box";
    if ((style & WS_MAXIMIZEBOX) != 0) flags += " maximize-box";
    Say("  frame:" + flags);
    const char* state = IsIconic(w) ? "minimized" : IsZoomed(w) ? "maximized" : "normal";
    Say(std::string("  state: ") + state);
    if (!IsIconic(w) && !IsZoomed(w)) {
        RECT client;
        GetClientRect(w, &client);
        Say("  client: " + std::to_string(client.right) + "x" + std::to_string(client.bottom));
    }
    // Unowned with the application-window style: a taskbar button of its own.
    const bool ownButton = GetWindow(w, GW_OWNER) == nullptr && (exStyle & WS_EX_TOOLWINDOW) == 0;
    Say(std::string("  taskbar: ") + (ownButton ? "own button" : "none"));
}

// The window as the screen shows it, as a 24-bit BMP.
bool SaveScreenshot(HWND w, const std::wstring& path) {
    // Wine puts a window's pixels on the screen a little after it paints
    // them; wait so that the picture is complete.
    Sleep(500);
    RECT r;
    GetWindowRect(w, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return false;
    BITMAPINFO info{};
    // A positive height makes the section bottom-up, which is the row order a BMP file stores, so
    // the bits can be written out unchanged.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    // The screen has no alpha; what the copy leaves there is noise.
    auto* pixel = static_cast<std::uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) pixel[i] |= 0xFF000000u;
    // 32-bit rows need no padding, so the stride is width * 4: a window 300 pixels wide gives 1200
    // bytes per row.
    const DWORD stride = static_cast<DWORD>(width) * 4;
    const DWORD imageSize = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER file{};
    // 0x4D42 is "BM" stored little-endian, the BMP file signature.
    file.bfType = 0x4D42;
    // The pixels follow the two headers directly, with no colour table between them.
    file.bfOffBits = sizeof file + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + imageSize;
    bool ok = false;
    const HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out != INVALID_HANDLE_VALUE) {
        DWORD n;
        // Each write runs only if the one before it succeeded, so ok is true only when all three
        // did. The GDI objects are released whether or not the file was written.
        ok = WriteFile(out, &file, sizeof file, &n, nullptr) &&
             WriteFile(out, &info.bmiHeader, sizeof info.bmiHeader, &n, nullptr) &&
             WriteFile(out, bits, imageSize, &n, nullptr);
        CloseHandle(out);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return ok;
}

// Class and label are compared without regard to case, after removing '&'. The first match in
// enumeration order is returned, or null if there is none.
HWND FindButton(HWND w, const wchar_t* label) {
    for (const HWND child : Children(w))
        if (_wcsicmp(ClassOf(child).c_str(), L"Button") == 0 &&
            _wcsicmp(Unaccelerated(TextOf(child)).c_str(), label) == 0)
            return child;
    return nullptr;
}

// The answer a person following a plan gives: the planned one to a question,
// OK to a message, and closing any other window.
std::string AutoAnswer(HWND w, const std::string& question) {
    // Yes is looked for first, so a box that has both Yes and OK receives the planned answer.
    if (FindButton(w, L"Yes") != nullptr) return question;
    if (FindButton(w, L"OK") != nullptr) return "ok";
    return "close";
}

// Every action is posted rather than sent, so the helper never waits on the launcher's message
// loop. "none" does nothing, and any answer other than "yes" or "no" clicks OK. The result is
// false only when the button sought is missing.
bool Press(HWND w, const std::string& answer) {
    if (answer == "none") return true;  // look only
    if (answer == "esc") {
        // The lParam values give a repeat count of 1 and a scan code in bits 16-23. For key-up,
        // bits 30 and 31 are also set: the key was down before and is now released.
        PostMessageW(w, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        PostMessageW(w, WM_KEYUP, VK_ESCAPE, 0xC0010001);
        return true;
    }
    if (answer == "close") {
        PostMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    }
    const HWND button = FindButton(w, answer == "yes" ? L"Yes" : answer == "no" ? L"No" : L"OK");
    if (button == nullptr) return false;
    SetForegroundWindow(w);
    PostMessageW(button, BM_CLICK, 0, 0);
    return true;
}

// Keeps each process in a snapshot of all processes whose recorded parent is the given id. If the
// snapshot cannot be taken, the list is empty.
std::vector<DWORD> ChildProcesses(DWORD parent) {
    std::vector<DWORD> children;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return children;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ParentProcessID == parent) children.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return children;
}

// Reads to the end in 4096-byte pieces. Write sharing lets the file be opened even if a writer
// still holds it. A file that does not exist gives an empty string.
std::string ReadFile(const std::wstring& path) {
    std::string text;
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return text;
    char buffer[4096];
    DWORD n = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
    CloseHandle(file);
    return text;
}

// Loads the file as data only, so none of its code runs. It reports the manifest, the MAINICON
// group and the TFORM1 form stream, then returns 0. A file that cannot be loaded ends the run
// through Fail.
int Resources(const std::wstring& path) {
    const HMODULE module =
        LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) Fail("cannot load " + Utf8(path));
    auto find = [&](LPCWSTR name, LPCWSTR type) -> std::vector<std::uint8_t> {
        const HRSRC r = FindResourceW(module, name, type);
        if (r == nullptr) return {};
        const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, r)));
        return std::vector<std::uint8_t>(bytes, bytes + SizeofResource(module, r));
    };
    const auto manifest = find(MAKEINTRESOURCEW(1), RT_MANIFEST);
    Say("manifest: " + std::to_string(manifest.size()) + " bytes");
    // The manifest bytes go into the report as they are, followed by a newline only if they lack
    // one.
    out.append(manifest.begin(), manifest.end());
    if (!manifest.empty() && manifest.back() != '\n') out += "\n";

    const auto group = find(L"MAINICON", RT_GROUP_ICON);
    // An icon group begins with a 6-byte header whose image count is the little-endian word at
    // offset 4. A 14-byte entry follows for each image.
    if (group.size() < 6) {
        Say("MAINICON: missing");
    } else {
        const int count = group[4] | (group[5] << 8);
        Say("MAINICON: " + std::to_string(count) + " image(s)");
        // The loop stops early if the group is too short for its stated count: three entries need
        // 6 + 14 * 3 = 48 bytes.
        for (int i = 0; i < count && group.size() >= static_cast<std::size_t>(6 + 14 * (i + 1)); ++i) {
            const std::uint8_t* e = &group[6 + 14 * i];
            // In each entry, a width or height byte of 0 means 256, bytes 6-7 hold the bit count,
            // and bytes 12-13 hold the ID of the RT_ICON resource.
            const int width = e[0] == 0 ? 256 : e[0], height = e[1] == 0 ? 256 : e[1];
            const int bits = e[6] | (e[7] << 8);
            const int id = e[12] | (e[13] << 8);
            const auto image = find(MAKEINTRESOURCEW(id), RT_ICON);
            std::string detail = "missing";
            if (image.size() >= sizeof(BITMAPINFOHEADER)) {
                BITMAPINFOHEADER h;
                memcpy(&h, image.data(), sizeof h);
                // Icon headers store twice the height, colour rows plus the AND mask. For a 32x64
                // header at 32 bpp, colour = 32 * 32 * 4 = 4096, and the mask rows are padded to 4
                // bytes: (32 + 31) / 32 * 4 * 32 = 128. A 40-byte header makes 4264 bytes in all,
                // and "with 1-bit mask" is reported only on that exact size.
                const std::size_t colour = static_cast<std::size_t>(h.biWidth) * (h.biHeight / 2) * h.biBitCount / 8;
                const std::size_t mask = static_cast<std::size_t>((h.biWidth + 31) / 32 * 4) * (h.biHeight / 2);
                detail = std::to_string(h.biWidth) + "x" + std::to_string(h.biHeight / 2) + " " +
                         std::to_string(h.biBitCount) + " bpp" +
                         (image.size() == h.biSize + colour + mask ? " with 1-bit mask" : " (unexpected size)");
            }
            Say("  entry " + std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(bits) +
                " bpp: image " + detail);
        }
    }

    const auto form = find(L"TFORM1", RT_RCDATA);
    if (form.empty()) {
        Say("TFORM1: missing");
    } else {
        try {
            // A stream that cannot be parsed raises vcl::Exception. It is reported as unreadable
            // instead of ending the run.
            const vcl::TFormDescription d = vcl::ReadFormStream(form);
            Say("TFORM1: object " + d.Name + ": " + d.ClassName);
            for (const auto& p : d.Properties) {
                std::string value;
                switch (p.Value.kind) {
                case vcl::TFormValue::Kind::Integer: value = std::to_string(p.Value.integer); break;
                case vcl::TFormValue::Kind::String: value = "'" + vcl::ToUtf8(p.Value.text) + "'"; break;
                case vcl::TFormValue::Kind::Ident: value = vcl::ToUtf8(p.Value.text); break;
                case vcl::TFormValue::Kind::False: value = "False"; break;
                case vcl::TFormValue::Kind::True: value = "True"; break;
                case vcl::TFormValue::Kind::Set:
                    value = "[";
                    for (std::size_t i = 0; i < p.Value.members.size(); ++i)
                        value += (i ? ", " : "") + vcl::ToUtf8(p.Value.members[i]);
                    value += "]";
                    break;
                }
                Say("  " + p.Name + " = " + value);
            }
        } catch (const vcl::Exception& e) {
            Say("TFORM1: unreadable: " + vcl::ToUtf8(e.Message()));
        }
    }
    FreeLibrary(module);
    return 0;
}

}  // namespace

int main() {
    // Binary mode keeps each "\n" of the report from being written as "\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(Utf8(argv[i]));

    std::wstring exe, place, cwd, record = L"C:\\tw-record.txt", decimal;
    std::vector<std::string> extra, answers;
    std::string mode = "absent";
    bool themed = false;
    bool watch = false;
    bool dialogsOnly = false;
    bool closeRemaining = false;
    DWORD dpi = 0;
    std::string autoAnswer;
    std::wstring shots;
    DWORD type = REG_SZ;
    std::vector<std::uint8_t> data;
    int show = -1;
    double timeout = 20;
    // Options are read in order, and a later one overrides an earlier one, so a second --text or
    // --value replaces the data. --resources reports at once and returns, so options after it are
    // ignored and nothing is launched.
    for (std::size_t i = 0; i < args.size(); ++i) {
        auto next = [&]() -> std::string {
            // A flag given without its value ends the run.
            if (i + 1 >= args.size()) Fail(args[i] + " needs a value");
            return args[++i];
        };
        const std::string& a = args[i];
        if (a == "--resources") {
            Resources(Wide(next()));
            std::fwrite(out.data(), 1, out.size(), stdout);
            return 0;
        }
        if (a == "--exe")
            exe = Wide(next());
        else if (a == "--place")
            place = Wide(next());
        else if (a == "--cwd")
            cwd = Wide(next());
        else if (a == "--show")
            show = std::stoi(next());
        else if (a == "--arg")
            extra.push_back(next());
        else if (a == "--text") {
            mode = "value";
            type = REG_SZ;
            // --text stores the string as UTF-16LE bytes, low byte first, and ends it with a
            // two-byte NUL, the form a REG_SZ value holds.
            const std::u16string t = vcl::FromUtf8(next());
            data.clear();
            for (const char16_t c : t)
                data.insert(data.end(), {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>(c >> 8)});
            data.insert(data.end(), {0, 0});
        } else if (a == "--value") {
            mode = "value";
            type = TypeOf(next());
            data = Hex(next());
        } else if (a == "--key-only")
            mode = "key";
        else if (a == "--absent")
            mode = "absent";
        else if (a == "--decimal")
            decimal = Wide(next());
        else if (a == "--themed")
            themed = true;
        else if (a == "--watch")
            watch = true;
        else if (a == "--dialogs-only")
            dialogsOnly = true;
        else if (a == "--close-remaining")
            closeRemaining = true;
        else if (a == "--dpi")
            dpi = static_cast<DWORD>(std::stoul(next()));
        else if (a == "--auto")
            autoAnswer = next();
        else if (a == "--screenshots")
            shots = Wide(next());
        else if (a == "--answer")
            answers.push_back(next());
        else if (a == "--record")
            record = Wide(next());
        else if (a == "--timeout")
            timeout = std::stod(next());
        else
            Fail("unknown argument " + a);
    }
    if (exe.empty()) Fail("--exe is required");

    // The registry, locale, theme and density settings are all made before the launch, so the
    // launcher started below sees them. The old record file is deleted so that only this run's
    // lines are read back.
    SetRecord(mode, type, data);
    if (!decimal.empty()) SetDecimal(decimal);
    if (themed) SetTheme(true);
    if (dpi != 0) SetDensity(dpi);
    DeleteFileW(record.c_str());
    // CreateProcessW below passes no environment block, so the launcher and whatever it starts
    // inherit TW_RECORD.
    SetEnvironmentVariableW(L"TW_RECORD", record.c_str());

    std::wstring target = exe;
    if (!place.empty()) {
        if (place.back() != L'\\') place += L'\\';
        // Creates each folder on the path in turn, starting the search at index 3 to skip the
        // drive part. "C:\a\b\" creates C:\a and then C:\a\b.
        for (std::size_t p = place.find(L'\\', 3); p != std::wstring::npos; p = place.find(L'\\', p + 1))
            CreateDirectoryW(place.substr(0, p).c_str(), nullptr);
        target = place + L"TambleWick_Start.exe";
        // The copy always takes the fixed launcher name and overwrites any earlier copy, since
        // FALSE allows replacing an existing file.
        if (!CopyFileW(exe.c_str(), target.c_str(), FALSE)) Fail("cannot copy the launcher to " + Utf8(target));
    }
    // Without --cwd, the working folder is the target's own folder, trailing backslash included.
    if (cwd.empty()) cwd = target.substr(0, target.find_last_of(L'\\') + 1);
    CreateDirectoryW(cwd.c_str(), nullptr);

    // The target is quoted so a path with spaces stays one argument. Extra arguments are appended
    // exactly as given, with no quoting.
    std::wstring commandLine = L"\"" + target + L"\"";
    for (const auto& e : extra) commandLine += L" " + Wide(e);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // A show state is passed only with --show. Otherwise STARTF_USESHOWWINDOW stays unset, which
    // the recorder reports as show=-1.
    if (show >= 0) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(show);
    }
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(target.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, cwd.c_str(), &startup,
                        &process))
        Fail("cannot start " + Utf8(target));

    std::set<HWND> reported;
    std::size_t nextAnswer = 0;
    // The timeout is given in seconds: the default 20 sets a deadline 20000 ms away.
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout * 1000);
    bool killed = false;
    // Set again by every press. The close-remaining step waits until more than 1000 ms have passed
    // since then.
    ULONGLONG lastAction = GetTickCount64();
    // Becomes true once the final close has been posted, so the remaining windows are closed only
    // once.
    bool closedRemaining = false;
    // Polls every 10 ms for as long as the launcher runs.
    while (WaitForSingleObject(process.hProcess, 10) == WAIT_TIMEOUT) {
        // Once every answer is given and a second has passed quietly, close
        // whatever the program still shows, as a person finishing would.
        if (closeRemaining && !closedRemaining && nextAnswer >= answers.size() &&
            GetTickCount64() - lastAction > 1000) {
            closedRemaining = true;
            for (const HWND w : TopLevelOf(process.dwProcessId)) {
                if (!IsWindowVisible(w)) continue;
                Say("close: " + Quoted(TextOf(w)));
                PostMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
        }
        if (GetTickCount64() > deadline) {
            Say("timeout: the launcher was still running");
            TerminateProcess(process.hProcess, 99);
            killed = true;
            break;
        }
        // Each visible window is handled once, tracked by its handle in reported. A window that is
        // still hidden is looked at again on later passes until it shows.
        for (const HWND w : TopLevelOf(process.dwProcessId)) {
            if (!IsWindowVisible(w) || reported.count(w) != 0) continue;
            Sleep(150);  // let it finish painting, as a person would look first
            reported.insert(w);
            if (ClassOf(w) == L"#32770")
                DescribeDialog(w);
            else
                DescribeForm(w);
            if (!shots.empty()) {
                // Screenshots are numbered by the count of windows reported so far, so the first
                // window saved is 1.bmp.
                const std::wstring shot = shots + L"\\" + std::to_wstring(reported.size()) + L".bmp";
                if (SaveScreenshot(w, shot)) Say("  screenshot: " + Utf8(shot));
            }
            if (watch) continue;  // a person at the display answers
            // --watch and --dialogs-only both leave a window unanswered. --dialogs-only does so
            // only for forms, which are not of the dialog class "#32770".
            if (dialogsOnly && ClassOf(w) != L"#32770") continue;
            // --auto adds one answer for each window it sees, so under --auto the queue never runs
            // out.
            if (!autoAnswer.empty()) answers.push_back(AutoAnswer(w, autoAnswer));
            // A window with no answer left stops the launcher with code 98, and a timeout uses 99.
            // Both set killed, which suppresses the exit line.
            if (nextAnswer >= answers.size()) {
                Say("unanswered: stopping the launcher");
                TerminateProcess(process.hProcess, 98);
                killed = true;
                break;
            }
            lastAction = GetTickCount64();
            const std::string answer = answers[nextAnswer++];
            Say("press: " + answer);
            // A planned answer whose button is missing ends the run through Fail.
            if (!Press(w, answer)) Fail("no button for " + answer);
        }
        if (killed) break;
    }
    // Gives the launcher up to 5 s to end, also after a kill, before its exit code is read.
    WaitForSingleObject(process.hProcess, 5000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    if (!killed) Say("exit: " + std::to_string(code));
    // Answers still in the queue are counted as not needed.
    if (nextAnswer < answers.size()) Say("not needed: " + std::to_string(answers.size() - nextAnswer) + " answer(s)");

    // Whatever the launcher handed over is a child of it; wait for each.
    for (const DWORD child : ChildProcesses(process.dwProcessId)) {
        // Each child is waited on for up to 10 s, so its record line is written before the file is
        // read. A child that has already ended cannot be opened and is skipped.
        const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, child);
        if (h != nullptr) {
            WaitForSingleObject(h, 10000);
            CloseHandle(h);
        }
    }
    const std::string recorded = ReadFile(record);
    // An empty record is reported as nothing having been started.
    out += recorded.empty() ? "started: nothing\n" : recorded;
    // The decimal separator, theme and density are put back as they were, while the runtime record
    // stays as this run set it.
    if (!decimal.empty()) SetDecimal(L".");
    if (themed) SetTheme(false);
    if (dpi != 0) SetDensity(0);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
