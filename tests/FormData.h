#pragma once

#include <cstdint>
#include <vector>

namespace testdata {

// The main form's stream exactly as the build bound it into the executable.
const std::vector<std::uint8_t>& MainFormStream();

}  // namespace testdata
