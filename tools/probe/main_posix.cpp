/*
 * Runs the probe on POSIX hosts with no registry. It gives the probe this executable's folder as a
 * Wine-style Z: path, then passes the probe's output and exit code through unchanged.
 */
#include <unistd.h>

#include <climits>
#include <cstdio>

#include "Probe.h"
#include "vcl/SysUtils.h"

int main(int argc, char** argv) {
    // A launcher run by Wine from this folder would see it on drive Z:.
    std::u16string folder = u"Z:\\";
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) {
        std::string dir(path, static_cast<std::size_t>(length));
        dir.erase(dir.find_last_of('/') + 1);
        folder = u"Z:" + vcl::FromUtf8(dir);
        for (auto& c : folder)
            if (c == u'/') c = u'\\';
    }
    const probe::Result result = probe::Run(std::vector<std::string>(argv + 1, argv + argc), {folder, nullptr});
    std::fwrite(result.out.data(), 1, result.out.size(), stdout);
    std::fwrite(result.err.data(), 1, result.err.size(), stderr);
    return result.exitCode;
}
