// Move-only owners of Win32 handles, one line per kind.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>
#include <utility>

// Our application object has a MessageBox member; keep the system's name
// from being rewritten to MessageBoxW wherever this layer is compiled.
#undef MessageBox

namespace vcl::win32 {

// Holds one handle and calls Close on it when it is replaced, reset or destroyed, unless it equals
// Invalid. A move leaves the source at Invalid, so each handle is closed once.
template <class Handle, auto Close, Handle Invalid = Handle{}>
class unique_any {
public:
    unique_any() noexcept = default;
    explicit unique_any(Handle h) noexcept : h_(h) {}
    unique_any(unique_any&& other) noexcept : h_(std::exchange(other.h_, Invalid)) {}
    unique_any& operator=(unique_any&& other) noexcept {
        // reset closes any handle held here before taking the other's, so assigning over an owned
        // handle releases it.
        reset(std::exchange(other.h_, Invalid));
        return *this;
    }
    unique_any(const unique_any&) = delete;
    unique_any& operator=(const unique_any&) = delete;
    ~unique_any() { reset(); }

    Handle get() const noexcept { return h_; }
    explicit operator bool() const noexcept { return h_ != Invalid; }
    // Gives up ownership without closing the handle: the caller now closes it, or the system
    // already has.
    Handle release() noexcept { return std::exchange(h_, Invalid); }
    void reset(Handle h = Invalid) noexcept {
        if (h_ != Invalid) Close(h_);
        h_ = h;
    }

private:
    Handle h_ = Invalid;
};

using unique_hkey = unique_any<HKEY, &RegCloseKey>;
using unique_hwnd = unique_any<HWND, &DestroyWindow>;
using unique_hfont = unique_any<HFONT, [](HFONT f) { DeleteObject(f); }>;
using unique_hbrush = unique_any<HBRUSH, [](HBRUSH b) { DeleteObject(b); }>;
using unique_hmodule = unique_any<HMODULE, &FreeLibrary>;

// Balances a successful OleInitialize.
class unique_oleuninitialize_call {
public:
    unique_oleuninitialize_call() noexcept = default;
    // Armed only when OleInitialize succeeded, so a failed initialisation is never balanced by
    // OleUninitialize.
    explicit unique_oleuninitialize_call(bool armed) noexcept : armed_(armed) {}
    unique_oleuninitialize_call(unique_oleuninitialize_call&& o) noexcept : armed_(std::exchange(o.armed_, false)) {}
    unique_oleuninitialize_call& operator=(unique_oleuninitialize_call&& o) noexcept {
        reset();
        armed_ = std::exchange(o.armed_, false);
        return *this;
    }
    ~unique_oleuninitialize_call() { reset(); }
    void reset() noexcept {
        // Clearing the flag first makes a second reset, or the destructor after it, do nothing.
        if (std::exchange(armed_, false)) OleUninitialize();
    }

private:
    bool armed_ = false;
};

// The screen's device context for as long as it is needed.
class unique_screen_dc {
public:
    // GetDC may return null. The destructor then skips ReleaseDC, and get returns null for the
    // caller to check.
    unique_screen_dc() noexcept : dc_(GetDC(nullptr)) {}
    ~unique_screen_dc() {
        if (dc_ != nullptr) ReleaseDC(nullptr, dc_);
    }
    unique_screen_dc(const unique_screen_dc&) = delete;
    unique_screen_dc& operator=(const unique_screen_dc&) = delete;
    HDC get() const noexcept { return dc_; }

private:
    HDC dc_;
};

// The reinterpret_casts in Wide depend on this equal size.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

// Null in gives null out, which is how the shell wrapper passes an omitted argument.
inline const wchar_t* Wide(const char16_t* text) noexcept { return reinterpret_cast<const wchar_t*>(text); }
inline const wchar_t* Wide(const std::u16string& text) noexcept { return Wide(text.c_str()); }

// GetProcAddress for a function of a known type.
template <class Function>
Function ProcAddress(HMODULE module, const char* name) noexcept {
    // A null module yields null without calling the system. The cast goes through void* to turn
    // the returned procedure pointer into Function.
    return module != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                             : nullptr;
}

}  // namespace vcl::win32
