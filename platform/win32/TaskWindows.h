#pragma once

#include "UniqueHandle.h"

#include <vector>

#include "vcl/Forms.h"

namespace vcl::win32 {

// A box belongs to the thread's active window, else to the application's
// (made only if it is needed here).
inline ::HWND BoxOwner() noexcept {
    const ::HWND active = GetActiveWindow();
    return active != nullptr ? active : reinterpret_cast<::HWND>(Application->Handle());
}

// While a modal box is up, the thread's other visible top-level windows are
// disabled too, as the platform's own dialogs do; restored when it closes.
class TaskWindowsDisabled {
public:
    explicit TaskWindowsDisabled(::HWND keep) noexcept : keep_(keep) {
        try {
            windows_.reserve(16);
        } catch (...) {
        }
        EnumThreadWindows(GetCurrentThreadId(), &Collect, reinterpret_cast<LPARAM>(this));
        for (const ::HWND w : windows_) EnableWindow(w, FALSE);
    }
    ~TaskWindowsDisabled() {
        for (const ::HWND w : windows_) EnableWindow(w, TRUE);
    }
    TaskWindowsDisabled(const TaskWindowsDisabled&) = delete;
    TaskWindowsDisabled& operator=(const TaskWindowsDisabled&) = delete;

private:
    static BOOL CALLBACK Collect(::HWND window, LPARAM self) noexcept {
        auto* me = reinterpret_cast<TaskWindowsDisabled*>(self);
        if (window == me->keep_ || !IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
        try {
            me->windows_.push_back(window);
        } catch (...) {
            return FALSE;  // out of memory: leave the rest enabled
        }
        return TRUE;
    }

    ::HWND keep_;
    std::vector<::HWND> windows_;
};

}  // namespace vcl::win32
