#pragma once

#include "UniqueHandle.h"

#include <string>

namespace vcl::win32 {

// The task-dialog form of the plain message; false when the system has no
// task dialog. Exposed so that tests can show this form where the system
// would choose the other.
bool ShowTaskDialogMessage(HWND owner, const std::u16string& text, const std::u16string& caption);

}  // namespace vcl::win32
