#pragma once

#include "vcl/RegistryBackend.h"

namespace vcl::win32 {

// RegOpenKeyExW and RegQueryValueExW, nothing more.
registry::Backend& RealRegistry();

}  // namespace vcl::win32
