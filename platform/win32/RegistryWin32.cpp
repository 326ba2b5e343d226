/*
 * Implements the registry backend over the Win32 registry calls. Each key opened through OpenKey
 * is owned by a map entry keyed by its numeric value, and CloseKey erases that entry, which closes
 * the handle. A key never passed to CloseKey stays open for as long as the single backend that
 * RealRegistry returns.
 */
#include "RegistryWin32.h"

#include "UniqueHandle.h"

#include <map>

namespace vcl::win32 {
namespace {

// Predefined roots are small negative numbers as handles, so they widen with
// their sign on 64-bit Windows.
::HKEY ToHkey(registry::Key key) {
    // Example: 0x80000001 read as a LONG is -2147483647, which widens to 0xFFFFFFFF80000001 on
    // 64-bit.
    if (key >= 0x80000000u && key <= 0x8000000Fu)
        return reinterpret_cast<::HKEY>(static_cast<INT_PTR>(static_cast<LONG>(static_cast<DWORD>(key))));
    return reinterpret_cast<::HKEY>(key);
}

class Win32Registry final : public registry::Backend {
public:
    long OpenKey(registry::Key parent, const std::u16string& subKey, std::uint32_t access,
                 registry::Key* result) override {
        ::HKEY opened = nullptr;
        const LONG status = RegOpenKeyExW(ToHkey(parent), Wide(subKey), 0, access, &opened);
        if (status == ERROR_SUCCESS) {
            unique_hkey owner(opened);
            *result = reinterpret_cast<registry::Key>(opened);
            keys_.emplace(*result, std::move(owner));
        }
        return status;
    }

    long QueryValue(registry::Key key, const std::u16string& name, std::uint32_t* type, std::uint8_t* data,
                    std::uint32_t* size) override {
        DWORD t = 0;
        // The caller's size goes in as the buffer capacity, and the size the system reports comes
        // back even when the status is MoreData.
        DWORD s = *size;
        const LONG status = RegQueryValueExW(ToHkey(key), Wide(name), nullptr, &t, data, &s);
        if (type != nullptr) *type = t;
        *size = s;
        return status;
    }

    void CloseKey(registry::Key key) override { keys_.erase(key); }

private:
    std::map<registry::Key, unique_hkey> keys_;
};

}  // namespace

registry::Backend& RealRegistry() {
    static Win32Registry registry;
    return registry;
}

}  // namespace vcl::win32
