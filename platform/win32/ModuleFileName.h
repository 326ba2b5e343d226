#pragma once

#include <windows.h>

#include <string>

#include "GrowingText.h"

namespace vcl::win32 {

// The running executable's full name, however long.
inline std::u16string ModuleFileName() {
    return detail::ReadGrowing([](char16_t* buffer, std::size_t size) -> std::size_t {
        return GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(buffer), static_cast<DWORD>(size));
    });
}

}  // namespace vcl::win32
