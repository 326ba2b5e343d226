#pragma once

#include <cstdint>

#include "vcl/Types.h"

namespace vcl {

// Hands a program or document to the shell. Null pointers stand for "none".
std::uintptr_t ShellExecuteW(HWND owner, const char16_t* operation, const char16_t* file, const char16_t* parameters,
                             const char16_t* directory, int showCommand);

}  // namespace vcl
