/*
 * Forwards shell hand-offs to the system ShellExecuteW. The char16_t text is passed through
 * unchanged as wide strings, and the returned instance handle comes back as a plain number.
 */
#include "UniqueHandle.h"

#include <shellapi.h>

#include "vcl/ShellAPI.h"

namespace vcl {

std::uintptr_t ShellExecuteW(HWND owner, const char16_t* operation, const char16_t* file, const char16_t* parameters,
                             const char16_t* directory, int showCommand) {
    using win32::Wide;
    const HINSTANCE result = ::ShellExecuteW(reinterpret_cast<::HWND>(owner), Wide(operation), Wide(file),
                                             Wide(parameters), Wide(directory), showCommand);
    return reinterpret_cast<std::uintptr_t>(result);
}

}  // namespace vcl
