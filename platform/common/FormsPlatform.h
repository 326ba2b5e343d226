// What the shared form code asks of each platform variant.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vcl::detail {

// The RCDATA resource of that name; throws EReadError when there is none.
std::vector<std::uint8_t> FindFormResource(std::u16string_view name);
int ScreenPixelsPerInch();

}  // namespace vcl::detail
