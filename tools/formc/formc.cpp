// Turns the readable form description into the binary stream bound into the
// executable, and reads the result back to prove it round-trips.
#include <cstdio>
#include <string>
#include <vector>

#include "vcl/FormStream.h"
#include "vcl/SysUtils.h"

// Exits with 2 for wrong usage, with 1 for any read, parse, read-back or write failure, and with 0
// only when the output file was written and closed without error.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: formc SOURCE.dfm OUTPUT.bin\n");
        return 2;
    }
    std::string text;
    if (FILE* in = std::fopen(argv[1], "rb")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
        std::fclose(in);
    } else {
        std::fprintf(stderr, "formc: cannot read %s\n", argv[1]);
        return 1;
    }
    try {
        const vcl::TFormDescription form = vcl::ParseFormText(text);
        const std::vector<std::uint8_t> stream = vcl::WriteFormStream(form);
        // The stream is parsed back and compared with the description before OUTPUT is opened, so
        // a stream that fails this check is never written.
        if (!(vcl::ReadFormStream(stream) == form)) {
            std::fprintf(stderr, "formc: %s does not read back as written\n", argv[1]);
            return 1;
        }
        FILE* out = std::fopen(argv[2], "wb");
        // The fclose result is checked too, because buffered bytes may only fail to reach the disk
        // when the file is closed.
        if (out == nullptr || std::fwrite(stream.data(), 1, stream.size(), out) != stream.size() ||
            std::fclose(out) != 0) {
            std::fprintf(stderr, "formc: cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const vcl::Exception& e) {
        // Failures thrown by parsing, writing or reading back land here, and the message is
        // converted to UTF-8 for stderr.
        std::fprintf(stderr, "formc: %s: %s\n", argv[1], vcl::ToUtf8(e.Message()).c_str());
        return 1;
    }
    return 0;
}
