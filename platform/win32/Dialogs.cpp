// The plain OK message: a task dialog where the system offers the themed
// form, else a message box.
#include "UniqueHandle.h"

#include <commctrl.h>
#include <shlwapi.h>
#include <uxtheme.h>

#include "PlainMessage.h"
#include "TaskWindows.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"

namespace vcl {
namespace {

using win32::unique_hmodule;
using win32::Wide;

using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

bool WindowsVistaOrLater() noexcept {
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    const auto getVersion = win32::ProcAddress<RtlGetVersionFn>(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    return getVersion != nullptr && getVersion(&info) == 0 && info.dwMajorVersion >= 6;
}

bool VisualStylesActive() noexcept {
    const unique_hmodule uxtheme(LoadLibraryW(L"uxtheme.dll"));
    if (!uxtheme) return false;
    using ThemeQueryFn = BOOL(WINAPI*)();
    const auto themed = win32::ProcAddress<ThemeQueryFn>(uxtheme.get(), "IsAppThemed");
    const auto active = win32::ProcAddress<ThemeQueryFn>(uxtheme.get(), "IsThemeActive");
    return themed != nullptr && active != nullptr && themed() && active();
}

// The manifest binds version 6; the task dialog exists only there.
TaskDialogIndirectFn TaskDialogOfVersion6(HMODULE comctl32) noexcept {
    if (comctl32 == nullptr) return nullptr;
    const auto getVersion = win32::ProcAddress<DLLGETVERSIONPROC>(comctl32, "DllGetVersion");
    DLLVERSIONINFO version{};
    version.cbSize = sizeof version;
    if (getVersion == nullptr || FAILED(getVersion(&version)) || version.dwMajorVersion < 6) return nullptr;
    return win32::ProcAddress<TaskDialogIndirectFn>(comctl32, "TaskDialogIndirect");
}

}  // namespace

namespace win32 {

bool ShowTaskDialogMessage(::HWND owner, const std::u16string& text, const std::u16string& caption) {
    const unique_hmodule comctl32(LoadLibraryW(L"comctl32.dll"));
    const auto taskDialog = ProcAddress<TaskDialogIndirectFn>(comctl32.get(), "TaskDialogIndirect");
    if (taskDialog == nullptr) return false;
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;  // centred on its monitor's work area: no relative-position flag
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
    config.dwCommonButtons = TDCBF_OK_BUTTON;
    config.pszWindowTitle = Wide(caption);
    config.pszContent = Wide(text);
    config.nDefaultButton = IDOK;
    int button = 0;
    return SUCCEEDED(taskDialog(&config, &button, nullptr, nullptr));
}

}  // namespace win32

void ShowMessage(const std::u16string& Msg) {
    const std::u16string& caption = Application->Title();
    ::HWND owner = GetActiveWindow();
    if (owner == nullptr) owner = reinterpret_cast<::HWND>(Application->Handle());
    const win32::TaskWindowsDisabled disabled(owner);

    const unique_hmodule comctl32(LoadLibraryW(L"comctl32.dll"));
    const bool taskDialogForm =
        WindowsVistaOrLater() && VisualStylesActive() && TaskDialogOfVersion6(comctl32.get()) != nullptr;
    if (taskDialogForm && win32::ShowTaskDialogMessage(owner, Msg, caption)) return;
    MessageBoxW(owner, Wide(Msg), Wide(caption), MB_OK);
}

}  // namespace vcl
