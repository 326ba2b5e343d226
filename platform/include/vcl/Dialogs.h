#pragma once

#include <string>

namespace vcl {

// One OK button, no icon, the application title as caption.
void ShowMessage(const std::u16string& Msg);

}  // namespace vcl
