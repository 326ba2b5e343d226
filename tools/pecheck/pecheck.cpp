// Reads a Windows executable on the build machine and reports what a static
// check needs: format, machine, subsystem, imported DLLs, resources, time
// stamp. With --extract TYPE NAME FILE it writes one resource's bytes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Holds the whole executable. U, Offset and CString all index into it, so it must be filled before
// the first of them is called.
std::vector<std::uint8_t> image;

// Prints the reason and exits with status 1. Because it never returns, callers can use it as the
// error path of functions that return a value.
[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "pecheck: %s\n", why);
    std::exit(1);
}

// Reads a little-endian value of the given byte count. It fails rather than reading past the end.
// For example, bytes 0x34 0x12 read with bytes = 2 give 0x1234.
std::uint32_t U(std::size_t at, int bytes) {
    if (at + bytes > image.size()) Fail("truncated file");
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint32_t{image[at + i]} << (8 * i);
    return v;
}

struct Section {
    std::uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
    std::string name;
};
std::vector<Section> sections;

// Maps a relative virtual address to a file offset through the section that contains it, taking
// the larger of the virtual and raw sizes as the section's span. For example, a section at 0x1000
// with raw offset 0x400 maps rva 0x1010 to 0x410.
std::size_t Offset(std::uint32_t rva) {
    for (const auto& s : sections)
        if (rva >= s.virtualAddress && rva < s.virtualAddress + std::max(s.virtualSize, s.rawSize))
            return s.rawOffset + (rva - s.virtualAddress);
    Fail("address outside every section");
}

// Stops at the NUL byte or at the end of the image, whichever comes first.
std::string CString(std::size_t at) {
    std::string s;
    while (at < image.size() && image[at] != 0) s.push_back(static_cast<char>(image[at++]));
    return s;
}

// Names the few numeric resource types that are printed by name. Every other type is printed as
// its decimal number.
std::string TypeName(std::uint32_t id) {
    switch (id) {
    case 3: return "ICON";
    case 10: return "RCDATA";
    case 14: return "GROUP_ICON";
    case 24: return "MANIFEST";
    default: return std::to_string(id);
    }
}

struct Resource {
    std::string type, name;
    std::uint32_t language, rva, size;
};

// With the high bit clear, the field is a numeric ID. With it set, the low 31 bits are the offset
// from the resource section start to a 16-bit length followed by that many UTF-16 units, and each
// unit is narrowed to one char.
std::string EntryName(std::size_t base, std::uint32_t nameField, bool isType) {
    if ((nameField & 0x80000000u) == 0) return isType ? TypeName(nameField) : std::to_string(nameField);
    const std::size_t at = base + (nameField & 0x7FFFFFFFu);
    const std::uint32_t length = U(at, 2);
    std::string s;
    for (std::uint32_t i = 0; i < length; ++i) s.push_back(static_cast<char>(U(at + 2 + 2 * i, 2)));
    return s;
}

// Walks the three directory levels (type, then name, then language) and returns one entry per
// leaf. A zero directory address gives an empty list.
std::vector<Resource> Resources(std::uint32_t rva) {
    std::vector<Resource> list;
    if (rva == 0) return list;
    const std::size_t base = Offset(rva);
    auto entries = [&](std::size_t directory, auto&& each) {
        // The directory header holds the named-entry count at +12 and the ID-entry count at +14.
        // Both kinds of entries follow from +16, 8 bytes each: a name field, then a target.
        const std::uint32_t count = U(directory + 12, 2) + U(directory + 14, 2);
        for (std::uint32_t i = 0; i < count; ++i) each(U(directory + 16 + 8 * i, 4), U(directory + 20 + 8 * i, 4));
    };
    entries(base, [&](std::uint32_t typeField, std::uint32_t typeTarget) {
        const std::string type = EntryName(base, typeField, true);
        // At the first two levels the target's low 31 bits give the subdirectory's offset from the
        // section start.
        entries(base + (typeTarget & 0x7FFFFFFFu), [&](std::uint32_t nameField, std::uint32_t nameTarget) {
            const std::string name = EntryName(base, nameField, false);
            entries(base + (nameTarget & 0x7FFFFFFFu), [&](std::uint32_t language, std::uint32_t dataEntry) {
                // At the language level the target is the offset of a data entry whose first two
                // dwords are the data's RVA and its size.
                const std::size_t entry = base + dataEntry;
                list.push_back({type, name, language, U(entry, 4), U(entry + 4, 4)});
            });
        });
    });
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    // Two forms are accepted: just the file, or exactly five arguments with --extract in second
    // place.
    if (argc != 2 && !(argc == 6 && std::strcmp(argv[2], "--extract") == 0)) {
        std::fprintf(stderr, "usage: pecheck EXE [--extract TYPE NAME OUTPUT]\n");
        return 2;
    }
    FILE* f = std::fopen(argv[1], "rb");
    if (f == nullptr) Fail("cannot read the file");
    int c;
    while ((c = std::fgetc(f)) != EOF) image.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);

    // The offset stored at 0x3C locates the PE signature, and the COFF file header follows the
    // signature directly.
    if (U(0, 2) != 0x5A4D) Fail("no MZ header");
    const std::size_t pe = U(0x3C, 4);
    if (U(pe, 4) != 0x00004550) Fail("no PE signature");
    const std::uint32_t machine = U(pe + 4, 2);
    const std::uint32_t sectionCount = U(pe + 6, 2);
    const std::uint32_t timeStamp = U(pe + 8, 4);
    // The section table begins right after the optional header, so its declared size is used
    // instead of a fixed length.
    const std::uint32_t optionalSize = U(pe + 20, 2);
    const std::size_t optional = pe + 24;
    const std::uint32_t magic = U(optional, 2);
    const bool plus = magic == 0x20B;
    const std::uint32_t subsystem = U(optional + 68, 2);
    // The data directory array starts 16 bytes later in PE32+ because several of the fields before
    // it are 8 bytes wide there.
    const std::size_t directories = optional + (plus ? 112 : 96);
    for (std::uint32_t i = 0; i < sectionCount; ++i) {
        // Each section header is 40 bytes. Its 8-byte name need not end in NUL, which is why
        // strnlen caps the name at 8.
        const std::size_t s = optional + optionalSize + 40 * i;
        std::string name(reinterpret_cast<const char*>(&image[s]),
                         strnlen(reinterpret_cast<const char*>(&image[s]), 8));
        // In the file the order is virtual size at +8, address at +12, raw size at +16 and raw
        // offset at +20, so the values are reordered here to match the Section fields.
        sections.push_back({U(s + 12, 4), U(s + 8, 4), U(s + 20, 4), U(s + 16, 4), name});
    }

    // Data directory entries are 8 bytes each (RVA, then size), and index 2 is the resource table.
    const std::vector<Resource> resources = Resources(U(directories + 8 * 2, 4));
    if (argc == 6) {
        for (const auto& r : resources) {
            // TYPE and NAME are matched against the printed text, so they must be given as a
            // listed type name or a decimal number. The first matching language wins.
            if (r.type == argv[3] && r.name == argv[4]) {
                FILE* out = std::fopen(argv[5], "wb");
                if (out == nullptr) Fail("cannot write the output");
                std::fwrite(&image[Offset(r.rva)], 1, r.size, out);
                std::fclose(out);
                return 0;
            }
        }
        Fail("no such resource");
    }

    std::printf("format: %s\n", magic == 0x10B ? "PE32" : plus ? "PE32+" : "unknown");
    std::printf("machine: %s\n", machine == 0x14C ? "i386" : machine == 0x8664 ? "x86-64" : "other");
    std::printf("subsystem: %s\n", subsystem == 2 ? "windows-gui" : subsystem == 3 ? "windows-console" : "other");
    std::printf("timestamp: %u\n", timeStamp);
    for (const auto& s : sections) std::printf("section: %s %u\n", s.name.c_str(), s.rawSize);
    // Index 1 is the import table. Its descriptors are 20 bytes each, with the DLL name's RVA at
    // +12, and a zero there ends the list.
    const std::uint32_t importRva = U(directories + 8 * 1, 4);
    if (importRva != 0) {
        for (std::size_t d = Offset(importRva); U(d + 12, 4) != 0; d += 20)
            std::printf("import: %s\n", CString(Offset(U(d + 12, 4))).c_str());
    }
    for (const auto& r : resources)
        std::printf("resource: %s/%s language %u, %u bytes\n", r.type.c_str(), r.name.c_str(), r.language, r.size);
    std::printf("size: %zu\n", image.size());
    return 0;
}
