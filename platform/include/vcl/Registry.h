// Read access to the registry in the shape the launcher needs: a root, a key
// opened by path, and text values.
#pragma once

#include <cstdint>
#include <string>

#include "vcl/SysUtils.h"

namespace vcl {

using HKEY = std::uintptr_t;

inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

inline constexpr std::uint32_t KEY_READ = 0x20019u;

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

class TRegistry {
public:
    explicit TRegistry(std::uint32_t AAccess);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const noexcept { return rootKey_; }
    void SetRootKey(HKEY value);
    HKEY CurrentKey() const noexcept { return currentKey_; }

    // A leading '\' makes the path absolute (under RootKey), otherwise it is
    // opened below the current key. Only opening is supported: this layer
    // never writes, so CanCreate must be false.
    bool OpenKey(const std::u16string& Key, bool CanCreate);
    void CloseKey();

    // Empty text when the value cannot be sized or is empty.
    std::u16string ReadString(const std::u16string& Name);

private:
    std::uint32_t access_;
    HKEY rootKey_ = HKEY_CURRENT_USER;
    HKEY currentKey_ = 0;
};

}  // namespace vcl
