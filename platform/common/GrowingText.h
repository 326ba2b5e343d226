#pragma once

#include <cstddef>
#include <string>

namespace vcl::detail {

// For system calls that fill a caller's buffer and report truncation by
// filling it completely (GetModuleFileNameW): grows the buffer until the
// whole text fits, so a long path is never cut into one that names another
// folder. Gives up with empty text past the longest path the system knows.
template <class Fill>
std::u16string ReadGrowing(Fill fill, std::size_t initial = 261) {
    constexpr std::size_t kLongestPath = 32768;
    std::u16string buffer(initial, u'\0');
    for (;;) {
        const std::size_t length = fill(buffer.data(), buffer.size());
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        if (buffer.size() > kLongestPath) return {};
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace vcl::detail
