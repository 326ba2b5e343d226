/*
 * Binds this build's registry backend to the real Win32 registry.
 */
#include "RegistryWin32.h"

namespace vcl::registry {

Backend& ActiveBackend() { return win32::RealRegistry(); }

}  // namespace vcl::registry
