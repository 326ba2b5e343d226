// The plain OK message: a task dialog where the system offers the themed
// form, else a message box.
#include <windows.h>
#include <commctrl.h>
#include <shlwapi.h>
#include <uxtheme.h>

#include "TaskWindows.h"
#include "UniqueHandle.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"

namespace vcl {
namespace {

using win32::unique_hmodule;
using win32::Wide;

using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

bool WindowsVistaOrLater() noexcept {
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto getVersion =
        ntdll != nullptr ? reinterpret_cast<RtlGetVersionFn>(GetProcAddress(ntdll, "RtlGetVersion")) : nullptr;
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    return getVersion != nullptr && getVersion(&info) == 0 && info.dwMajorVersion >= 6;
}

bool VisualStylesActive() noexcept {
    const unique_hmodule uxtheme(LoadLibraryW(L"uxtheme.dll"));
    if (!uxtheme) return false;
    using ThemeQueryFn = BOOL(WINAPI*)();
    const auto themed = reinterpret_cast<ThemeQueryFn>(GetProcAddress(uxtheme.get(), "IsAppThemed"));
    const auto active = reinterpret_cast<ThemeQueryFn>(GetProcAddress(uxtheme.get(), "IsThemeActive"));
    return themed != nullptr && active != nullptr && themed() && active();
}

// The manifest binds version 6; the task dialog exists only there.
TaskDialogIndirectFn TaskDialogOfVersion6(HMODULE comctl32) noexcept {
    if (comctl32 == nullptr) return nullptr;
    const auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(comctl32, "DllGetVersion"));
    DLLVERSIONINFO version{};
    version.cbSize = sizeof version;
    if (getVersion == nullptr || FAILED(getVersion(&version)) || version.dwMajorVersion < 6) return nullptr;
    return reinterpret_cast<TaskDialogIndirectFn>(GetProcAddress(comctl32, "TaskDialogIndirect"));
}

}  // namespace

void ShowMessage(const std::u16string& Msg) {
    const std::u16string& caption = Application->Title();
    HWND owner = GetActiveWindow();
    if (owner == nullptr) owner = reinterpret_cast<HWND>(Application->Handle());
    const win32::TaskWindowsDisabled disabled(owner);

    const unique_hmodule comctl32(LoadLibraryW(L"comctl32.dll"));
    const TaskDialogIndirectFn taskDialog =
        WindowsVistaOrLater() && VisualStylesActive() ? TaskDialogOfVersion6(comctl32.get()) : nullptr;
    if (taskDialog != nullptr) {
        TASKDIALOGCONFIG config{};
        config.cbSize = sizeof config;
        config.hwndParent = owner;  // centred on its monitor's work area: no relative-position flag
        config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
        config.dwCommonButtons = TDCBF_OK_BUTTON;
        config.pszWindowTitle = Wide(caption);
        config.pszContent = Wide(Msg);
        config.nDefaultButton = IDOK;
        int button = 0;
        if (SUCCEEDED(taskDialog(&config, &button, nullptr, nullptr))) return;
    }
    MessageBoxW(owner, Wide(Msg), Wide(caption), MB_OK);
}

}  // namespace vcl
