#include "vcl/Registry.h"

#include <algorithm>
#include <vector>

#include "vcl/RegistryBackend.h"

namespace vcl {

TRegistry::TRegistry(std::uint32_t AAccess) : access_(AAccess) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY value) {
    if (value == rootKey_) return;
    CloseKey();
    rootKey_ = value;
}

void TRegistry::CloseKey() {
    // Closing only: this accessor never writes, so there is nothing to flush.
    if (currentKey_ != 0) registry::ActiveBackend().CloseKey(currentKey_);
    currentKey_ = 0;
}

bool TRegistry::OpenKey(const std::u16string& Key, bool CanCreate) {
    if (CanCreate) throw ERegistryException(u"Creating registry keys is not supported");
    std::u16string path = Key;
    const bool absolute = !path.empty() && path.front() == u'\\';
    if (absolute) path.erase(0, 1);
    const HKEY parent = absolute || currentKey_ == 0 ? rootKey_ : currentKey_;

    registry::Key opened = 0;
    if (registry::ActiveBackend().OpenKey(parent, path, access_, &opened) != registry::Success) return false;
    CloseKey();
    currentKey_ = opened;
    return true;
}

std::u16string TRegistry::ReadString(const std::u16string& Name) {
    auto& backend = registry::ActiveBackend();
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    // No key open means no value: the size query fails and the text is empty.
    if (currentKey_ == 0 || backend.QueryValue(currentKey_, Name, &type, nullptr, &size) != registry::Success ||
        size == 0)
        return {};

    std::vector<std::uint8_t> data(size);
    if (backend.QueryValue(currentKey_, Name, &type, data.data(), &size) != registry::Success)
        throw ERegistryException(u"Failed to get data for '" + Name + u"'");
    if (type != registry::TypeSz && type != registry::TypeExpandSz)
        throw ERegistryException(u"Invalid data type for '" + Name + u"'");

    // Whole UTF-16 units only; an odd last byte is dropped. Text ends at the
    // first NUL, expandable text is returned as stored.
    std::u16string text;
    const std::size_t units = std::min<std::size_t>(size, data.size()) / 2;
    for (std::size_t i = 0; i < units; ++i) {
        const auto unit = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

}  // namespace vcl
