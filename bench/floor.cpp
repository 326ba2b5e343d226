// Floor programs for the start-up benchmark (TW_FLOOR_OLE_WINDOW adds OLE and
// one hidden window, TW_FLOOR_ASK asks instead of handing off):
// only what a launcher cannot avoid, so the launcher's overhead shows.
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include <string>

namespace {

std::wstring Folder() {
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, n);
    return path.substr(0, path.find_last_of(L"\\:") + 1);
}

[[maybe_unused]] void HandOff() {
    const std::wstring parameters = L"-jar \"" + Folder() + L"TambleWick.jar\"";
    ShellExecuteW(nullptr, L"open", L"javaw", parameters.c_str(), nullptr, SW_SHOWNORMAL);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
#if defined(TW_FLOOR_OLE_WINDOW)
    OleInitialize(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = L"Floor";
    RegisterClassW(&wc);
    const HWND window =
        CreateWindowExW(WS_EX_TOOLWINDOW, L"Floor", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
#else
    static_cast<void>(instance);
    [[maybe_unused]] const HWND window = nullptr;
#endif
#if defined(TW_FLOOR_ASK)
    MessageBoxW(window,
                L"This tool requires Java Runtime Environment version 1.6 or newer to run. Please download and "
                L"install the JRE and run this setup again. Do you want to download it now?",
                L"Java Runtime Environment needed!", MB_ICONQUESTION | MB_YESNO);
#else
    HandOff();
#endif
#if defined(TW_FLOOR_OLE_WINDOW)
    DestroyWindow(window);
    OleUninitialize();
#endif
    return 0;
}
