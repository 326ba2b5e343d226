#pragma once

#include <cstdint>

namespace vcl {

using HWND = std::uintptr_t;

}  // namespace vcl
