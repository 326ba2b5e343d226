/*
 * Runs the probe on Windows against the real registry. It passes UTF-8 arguments and this module's
 * folder, then writes the probe's output and exit code through unchanged.
 */
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

#include "ModuleFileName.h"
#include "Probe.h"
#include "RegistryWin32.h"
#include "vcl/SysUtils.h"

int main() {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    // Index 0 is the program name and is skipped. A failed parse yields null and leaves args
    // empty.
    for (int i = 1; wide != nullptr && i < count; ++i)
        args.push_back(vcl::ToUtf8(reinterpret_cast<const char16_t*>(wide[i])));
    LocalFree(wide);

    const std::u16string self = vcl::win32::ModuleFileName();
    const probe::Result result = probe::Run(args, {vcl::ExtractFilePath(self), &vcl::win32::RealRegistry()});
    // UTF-8 bytes as they are, not translated by the C runtime.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::fwrite(result.out.data(), 1, result.out.size(), stdout);
    std::fwrite(result.err.data(), 1, result.err.size(), stderr);
    return result.exitCode;
}
