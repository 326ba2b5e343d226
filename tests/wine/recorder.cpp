// Stands in for javaw and for the browser: appends one line saying how it was
// started to the file named by TW_RECORD, then ends.
#include <windows.h>

#include <string>

namespace {

// The first call only measures; the second fills a string of exactly that size. Empty text returns
// early so that neither call is made with a zero length.
std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// What follows the program name, by the rule the system uses for argv[0].
std::wstring Arguments(const wchar_t* line) {
    const wchar_t* p = line;
    // A quoted program name runs to the next quote, spaces included, so "\"C:\\a b\\x.exe\" -v"
    // leaves "-v". Without a closing quote the rest of the line is the name and nothing is left.
    if (*p == L'"') {
        ++p;
        while (*p != L'\0' && *p != L'"') ++p;
        if (*p == L'"') ++p;
    } else {
        while (*p != L'\0' && *p != L' ' && *p != L'\t') ++p;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    return p;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    wchar_t recordPath[MAX_PATH];
    if (GetEnvironmentVariableW(L"TW_RECORD", recordPath, MAX_PATH) == 0) return 1;

    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring name = self;
    // Keeps only the file name. With no backslash, find_last_of gives npos, npos + 1 wraps to 0,
    // and nothing is erased.
    name.erase(0, name.find_last_of(L'\\') + 1);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    // -1 records that the starter passed no show state at all, as distinct from any real SW_
    // value.
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : -1;

    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);

    const std::string line = "started: " + Utf8(name) + " show=" + std::to_string(show) + " cwd=" + Utf8(cwd) +
                             "\n  args: " + Utf8(Arguments(GetCommandLineW())) + "\n";
    // FILE_APPEND_DATA with OPEN_ALWAYS creates the file on first use and adds each run's lines at
    // the end. Several started programs can therefore write to one record, and the share flags let
    // the reader open it meanwhile.
    const HANDLE file = CreateFileW(recordPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
