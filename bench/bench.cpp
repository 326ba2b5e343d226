// Times programs under Wine from process creation to exit (start path) or to
// the first visible window (question path), alternating them run by run, and
// prints medians and the median of the pair-wise ratios.
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Returns seconds as a double, dividing the performance counter by its frequency; the frequency is
// read once, on the first call, by the static's initializer. Only differences between two calls
// are used: at 10,000,000 ticks per second, counts of 30,000,000 and 31,500,000 give 0.15 s.
double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Deletes the whole JavaSoft tree first, so each phase starts from a known registry state. With
// nullptr no record is left; the launcher then finds empty text and asks instead of starting. The
// value's size is in bytes and counts the terminating null: "1.7" is 4 units of 2 bytes, so 8.
void SetVersion(const wchar_t* version) {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\JavaSoft");
    if (version == nullptr) return;
    HKEY key;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\JavaSoft\\Java RunTime Environment", 0, nullptr, 0, KEY_WRITE,
                    nullptr, &key, nullptr);
    RegSetValueExW(key, L"CurrentVersion", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                   static_cast<DWORD>((wcslen(version) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

// Scans one process snapshot and waits up to 10 s for each direct child of the timed process, such
// as one it started by ShellExecuteW. This keeps that child from overlapping the next timed run.
void WaitForChildren(DWORD parent) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ParentProcessID != parent) continue;
        if (const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID)) {
            WaitForSingleObject(h, 10000);
            CloseHandle(h);
        }
    }
    CloseHandle(snapshot);
}

// Shared between Time and FindVisible through EnumWindows' LPARAM; found turns true at the first
// visible top-level window owned by pid.
struct VisibleSearch {
    DWORD pid;
    bool found;
};

// Returning FALSE stops EnumWindows as soon as a window is found, so the remaining windows are not
// scanned.
BOOL CALLBACK FindVisible(HWND w, LPARAM p) noexcept {
    auto* s = reinterpret_cast<VisibleSearch*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == s->pid && IsWindowVisible(w)) s->found = true;
    return s->found ? FALSE : TRUE;
}

// Seconds from CreateProcess to exit, or to the first visible window.
double Time(const std::wstring& exe, bool untilWindow) {
    // The executable path is quoted so that a path with blanks stays one first argument; it is a
    // mutable string because CreateProcessW may write into the command-line buffer.
    std::wstring line = L"\"" + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION p{};
    // Taken before CreateProcessW, so process creation counts toward the time.
    const double start = Now();
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &p)) {
        std::fprintf(stderr, "cannot start %ls\n", exe.c_str());
        std::exit(1);
    }
    double elapsed = 0;
    if (untilWindow) {
        VisibleSearch s{p.dwProcessId, false};
        // Polls every millisecond until a visible window appears or the process exits; if it exits
        // without a window, the time runs to its exit.
        while (!s.found && WaitForSingleObject(p.hProcess, 0) == WAIT_TIMEOUT) {
            EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&s));
            if (!s.found) Sleep(1);
        }
        elapsed = Now() - start;
        // The program is ended once measured and fully awaited, so its box cannot overlap the next
        // run.
        TerminateProcess(p.hProcess, 0);
        WaitForSingleObject(p.hProcess, INFINITE);
    } else {
        WaitForSingleObject(p.hProcess, INFINITE);
        elapsed = Now() - start;
        WaitForChildren(p.dwProcessId);  // not timed: keep runs independent
    }
    CloseHandle(p.hThread);
    CloseHandle(p.hProcess);
    return elapsed;
}

// Takes the vector by value so sorting leaves the caller's order intact. An even count averages
// the middle two: {3, 1, 4, 2} sorts to 1, 2, 3, 4 and gives 2.5.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// times holds one entry per measured round, in round order, so index r of every program comes from
// the same round.
struct Program {
    std::string label;
    std::wstring exe;
    std::vector<double> times;
};

// Round r starts at program r mod n; with three programs the orders are A B C, then B C A, then C
// A B. Each ratio divides A's time by another program's time from the same round, and the median
// of those ratios is printed. For example, 1.25 means A took a quarter longer than that floor. The
// label letter is 'A' + k, so k = 1 prints B.
void Measure(const char* path, std::vector<Program>& programs, int runs, bool untilWindow) {
    for (auto& p : programs) Time(p.exe, untilWindow);  // warm the caches once
    for (int r = 0; r < runs; ++r) {
        // Rotate the order each round so no program always runs first.
        for (std::size_t k = 0; k < programs.size(); ++k) {
            Program& p = programs[(k + r) % programs.size()];
            p.times.push_back(Time(p.exe, untilWindow));
        }
    }
    for (const auto& p : programs) std::printf("%-8s %-44s %8.1f ms\n", path, p.label.c_str(), 1000 * Median(p.times));
    for (std::size_t k = 1; k < programs.size(); ++k) {
        std::vector<double> ratios;
        for (int r = 0; r < runs; ++r) ratios.push_back(programs[0].times[r] / programs[k].times[r]);
        std::printf("%-8s %-44s %8.2f\n", path,
                    ("ratio A/" + std::string(1, char('A' + k)) + " (median of pairs)").c_str(), Median(ratios));
    }
}

std::wstring Arg(wchar_t** argv, int i) { return argv[i]; }

}  // namespace

// Wide arguments come from CommandLineToArgvW, and argc counts the program name, so 7 means six
// arguments. argv[2], the launcher, is timed in both phases.
int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc != 7) {
        std::fprintf(stderr, "usage: bench RUNS LAUNCHER START_FLOOR START_OLE_FLOOR ASK_FLOOR ASK_OLE_FLOOR\n");
        return 2;
    }
    const int runs = _wtoi(argv[1]);
    std::printf("%d runs each, alternating; times are medians\n", runs);

    // 1.7 is at or above the launcher's minimum of 1.6, so in this phase the launcher hands off
    // and the program is timed to its exit.
    SetVersion(L"1.7");
    std::vector<Program> start = {{"A launcher twin (recorded version 1.7)", Arg(argv, 2), {}},
                                  {"B floor: ShellExecuteW only", Arg(argv, 3), {}},
                                  {"C floor: OLE + hidden window + ShellExecuteW", Arg(argv, 4), {}}};
    Measure("start", start, runs, false);

    // With no record, the launcher falls back to a version below its minimum and shows its
    // question, so it is timed until a window is visible.
    SetVersion(nullptr);
    std::vector<Program> ask = {{"A launcher twin (no runtime), box visible", Arg(argv, 2), {}},
                                {"B floor: MessageBoxW only", Arg(argv, 5), {}},
                                {"C floor: OLE + hidden window + MessageBoxW", Arg(argv, 6), {}}};
    Measure("question", ask, runs, true);
    return 0;
}
