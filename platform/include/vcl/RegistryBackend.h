// The few registry calls TRegistry is built on, so its rules can be proven
// against an in-memory registry and run against the real one. Deliberately
// free of the names <windows.h> defines as macros.
#pragma once

#include <cstdint>
#include <string>

namespace vcl::registry {

using Key = std::uintptr_t;

enum ValueType : std::uint32_t {
    TypeNone = 0,
    TypeSz = 1,
    TypeExpandSz = 2,
    TypeBinary = 3,
    TypeDword = 4,
    TypeLink = 6,
    TypeMultiSz = 7,
    TypeQword = 11,
};

enum Status : long {
    Success = 0,
    FileNotFound = 2,
    MoreData = 234,
};

class Backend {
public:
    virtual ~Backend() = default;
    // Same contract as RegOpenKeyExW.
    virtual long OpenKey(Key parent, const std::u16string& subKey, std::uint32_t access, Key* result) = 0;
    // Same contract as RegQueryValueExW; data null asks for the size only.
    virtual long QueryValue(Key key, const std::u16string& name, std::uint32_t* type, std::uint8_t* data,
                            std::uint32_t* size) = 0;
    virtual void CloseKey(Key key) = 0;
};

// The backend of this build: the real registry on Windows, the in-memory one
// in the host test double.
Backend& ActiveBackend();

}  // namespace vcl::registry
