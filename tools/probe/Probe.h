#pragma once

#include <string>
#include <vector>

#include "vcl/RegistryBackend.h"

namespace probe {

struct Environment {
    std::u16string ownFolder;                        // default launcher folder, with its separator
    vcl::registry::Backend* realRegistry = nullptr;  // null where there is no registry
};

struct Result {
    int exitCode = 0;
    std::string out;  // UTF-8
    std::string err;
};

// Says what the launcher would do for the given registry record, without
// starting, opening or showing anything.
Result Run(const std::vector<std::string>& args, const Environment& environment);

}  // namespace probe
