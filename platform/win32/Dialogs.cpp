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

// True when the running system reports major version 6 or later. The version comes from
// RtlGetVersion, looked up at run time in ntdll, and a missing export or a nonzero status counts
// as false.
bool WindowsVistaOrLater() noexcept {
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    const auto getVersion = win32::ProcAddress<RtlGetVersionFn>(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    return getVersion != nullptr && getVersion(&info) == 0 && info.dwMajorVersion >= 6;
}

// Both the application-themed and the theme-active queries must exist and return true. The library
// is loaded only for this check and freed when uxtheme goes out of scope; a missing library or
// export gives false.
bool VisualStylesActive() noexcept {
    const unique_hmodule uxtheme(LoadLibraryW(L"uxtheme.dll"));
    if (!uxtheme) return false;
    using ThemeQueryFn = BOOL(WINAPI*)();
    const auto themed = win32::ProcAddress<ThemeQueryFn>(uxtheme.get(), "IsAppThemed");
    const auto active = win32::ProcAddress<ThemeQueryFn>(uxtheme.get(), "IsThemeActive");
    return themed != nullptr && active != nullptr && themed() && active();
}

// The manifest binds version 6; the task dialog exists only there.
bool IsVersion6(HMODULE comctl32) noexcept {
    const auto getVersion = win32::ProcAddress<DLLGETVERSIONPROC>(comctl32, "DllGetVersion");
    DLLVERSIONINFO version{};
    version.cbSize = sizeof version;
    // A null module, a missing export or a failed query gives false, so ShowMessage falls back to
    // a message box.
    return getVersion != nullptr && SUCCEEDED(getVersion(&version)) && version.dwMajorVersion >= 6;
}

bool TaskDialogMessage(HMODULE comctl32, ::HWND owner, const std::u16string& text, const std::u16string& caption) {
    const auto taskDialog = win32::ProcAddress<TaskDialogIndirectFn>(comctl32, "TaskDialogIndirect");
    // False here means the caller can still show the message another way.
    if (taskDialog == nullptr) return false;
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;  // centred on its monitor's work area: no relative-position flag
    // With only an OK button, this lets Escape and the close button dismiss the dialog as well.
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
    config.dwCommonButtons = TDCBF_OK_BUTTON;
    config.pszWindowTitle = Wide(caption);
    config.pszContent = Wide(text);
    config.nDefaultButton = IDOK;
    int button = 0;
    // Only the success of the call is reported; which button closed the dialog is not examined.
    return SUCCEEDED(taskDialog(&config, &button, nullptr, nullptr));
}

}  // namespace

bool win32::ShowTaskDialogMessage(::HWND owner, const std::u16string& text, const std::u16string& caption) {
    // A failed load leaves a null module, which ProcAddress turns into a null function and so into
    // false. The library is freed once the dialog has returned.
    const unique_hmodule comctl32(LoadLibraryW(L"comctl32.dll"));
    return TaskDialogMessage(comctl32.get(), owner, text, caption);
}

void ShowMessage(const std::u16string& Msg) {
    const std::u16string& caption = Application->Title();
    const ::HWND owner = win32::BoxOwner();
    // The thread's other visible windows stay disabled until this object is destroyed at the end
    // of the function, whichever form was shown.
    const win32::TaskWindowsDisabled disabled(owner);

    const unique_hmodule comctl32(LoadLibraryW(L"comctl32.dll"));
    const bool taskDialogForm = WindowsVistaOrLater() && VisualStylesActive() && IsVersion6(comctl32.get());
    // All three checks must pass first. A task dialog that then fails still falls through to the
    // message box, so the text is always shown one way or the other.
    if (taskDialogForm && TaskDialogMessage(comctl32.get(), owner, Msg, caption)) return;
    MessageBoxW(owner, Wide(Msg), Wide(caption), MB_OK);
}

}  // namespace vcl
