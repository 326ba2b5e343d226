// The accessor's reading rules against the in-memory registry.
#include <gtest/gtest.h>

#include <optional>

#include "HostSystem.h"
#include "Thrown.h"
#include "vcl/Registry.h"

namespace {

using namespace vcl;
using host::Utf16Bytes;
namespace registry = vcl::registry;

// Stored without backslashes; Read adds a leading and a trailing one to open it as an absolute
// path.
const std::u16string kPath = u"Software\\JavaSoft\\Java RunTime Environment";

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { host::Reset(); }
    host::FakeRegistry& Fake() { return host::Registry(); }

    // OpenKey's result is ignored, so a missing key still reaches ReadString, which then reads as
    // empty text.
    std::u16string Read(const std::u16string& key = u"\\" + kPath + u"\\") {
        TRegistry reg(KEY_READ);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        reg.OpenKey(key, false);
        return reg.ReadString(u"CurrentVersion");
    }
};

// Reading stops at the first NUL, a missing NUL is allowed, REG_EXPAND_SZ is not expanded, an odd
// last byte is dropped, a single byte gives empty text, and surrogate pairs pass through
// unchanged.
TEST_F(RegistryTest, TextValuesUpToTheFirstNulUnexpanded) {
    struct Case {
        const char* name;
        std::uint32_t type;
        std::vector<std::uint8_t> data;
        std::u16string text;
    };
    // "1.7" without its NUL plus one extra byte makes 7 bytes, which read as 3 UTF-16 units.
    std::vector<std::uint8_t> odd = Utf16Bytes(u"1.7", false);
    odd.push_back(0x41);
    const Case cases[] = {
        {"REG_SZ", registry::TypeSz, Utf16Bytes(u"1.7"), u"1.7"},
        {"REG_SZ without its NUL", registry::TypeSz, Utf16Bytes(u"1.7", false), u"1.7"},
        {"REG_EXPAND_SZ kept as stored", registry::TypeExpandSz, Utf16Bytes(u"%JAVA_VERSION%"), u"%JAVA_VERSION%"},
        {"text after a NUL", registry::TypeSz,
         Utf16Bytes(std::u16string(u"1.6\0"
                                   u"9.9",
                                   7)),
         u"1.6"},
        {"NUL first", registry::TypeSz,
         Utf16Bytes(std::u16string(u"\0"
                                   u"1.6",
                                   4)),
         u""},
        {"odd last byte dropped", registry::TypeSz, odd, u"1.7"},
        {"a single byte", registry::TypeSz, {0x31}, u""},
        {"surrogate pair kept", registry::TypeSz, Utf16Bytes(u"1\U0001F600"), u"1\U0001F600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fake().SetValue(HKEY_LOCAL_MACHINE, kPath, u"CurrentVersion", c.type, c.data);
        EXPECT_EQ(Read(), c.text);
    }
}

// An empty or unsized value reads as empty text whatever its type; the type
// is checked only once there is data.
TEST_F(RegistryTest, NothingToReadGivesEmptyTextWithoutError) {
    // No key has been created yet, so the open fails and the read is empty.
    EXPECT_EQ(Read(), u"") << "no key";
    Fake().AddKey(HKEY_LOCAL_MACHINE, kPath);
    EXPECT_EQ(Read(), u"") << "no value";
    for (const std::uint32_t type :
         {registry::TypeSz, registry::TypeDword, registry::TypeBinary, registry::TypeNone, registry::TypeMultiSz}) {
        SCOPED_TRACE("empty value of type " + std::to_string(type));
        Fake().SetValue(HKEY_LOCAL_MACHINE, kPath, u"CurrentVersion", type, {});
        EXPECT_EQ(Read(), u"");
    }
}

// The same 8 bytes that read as "1.7" under REG_SZ are rejected under every type listed, including
// REG_MULTI_SZ, which also holds text.
TEST_F(RegistryTest, NonTextDataIsAnInvalidType) {
    for (const std::uint32_t type : {registry::TypeDword, registry::TypeQword, registry::TypeBinary,
                                     registry::TypeMultiSz, registry::TypeNone, registry::TypeLink}) {
        SCOPED_TRACE("type " + std::to_string(type));
        Fake().SetValue(HKEY_LOCAL_MACHINE, kPath, u"CurrentVersion", type, Utf16Bytes(u"1.7"));
        EXPECT_EQ(ThrownMessage<ERegistryException>([&] { Read(); }), u"Invalid data type for 'CurrentVersion'");
    }
}

TEST_F(RegistryTest, DataThatCannotBeFetchedAfterSizing) {
    Fake().SetValue(HKEY_LOCAL_MACHINE, kPath, u"CurrentVersion", registry::TypeDword, {1, 0, 0, 0});
    // The value changes between the size query and the fetch.
    Fake().GrowBeforeFetch(true);
    // The fetch fails before the type is looked at.
    EXPECT_EQ(ThrownMessage<ERegistryException>([&] { Read(); }), u"Failed to get data for 'CurrentVersion'");
}

// The fake logs each open with its root, path and access mask, and each close; the open count
// shows the key is held while the object lives and released when it is destroyed.
TEST_F(RegistryTest, OpensTheAbsolutePathWithExactlyTheAccessGivenAndClosesOnRelease) {
    Fake().SetValue(HKEY_LOCAL_MACHINE, kPath, u"CurrentVersion", registry::TypeSz, Utf16Bytes(u"1.6"));
    {
        TRegistry reg(KEY_READ);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        EXPECT_TRUE(reg.OpenKey(u"\\" + kPath + u"\\", false));
        EXPECT_EQ(Fake().OpenCount(), 1);
        EXPECT_EQ(reg.ReadString(u"CurrentVersion"), u"1.6");
    }
    EXPECT_EQ(Fake().OpenCount(), 0);
    // The opened path has lost its leading backslash but keeps its trailing one, and the access
    // mask is exactly KEY_READ.
    const std::vector<std::string> expected = {
        "open 0x80000002 \"Software\\JavaSoft\\Java RunTime Environment\\\" access=0x20019", "close"};
    EXPECT_EQ(Fake().Log(), expected);
}

// A path without a leading backslash is opened below the key already open, so the two steps reach
// the same key as one absolute path.
TEST_F(RegistryTest, RelativePathsOpenBelowTheCurrentKey) {
    Fake().SetValue(HKEY_LOCAL_MACHINE, u"Software\\JavaSoft\\Java RunTime Environment", u"CurrentVersion",
                    registry::TypeSz, Utf16Bytes(u"1.8"));
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(u"Software\\JavaSoft", false));
    ASSERT_TRUE(reg.OpenKey(u"Java RunTime Environment", false));
    EXPECT_EQ(reg.ReadString(u"CurrentVersion"), u"1.8");
    // The path starts with a backslash, so it is absolute and missing; the open fails.
    EXPECT_FALSE(reg.OpenKey(u"\\Software\\Missing", false));
    EXPECT_EQ(reg.ReadString(u"CurrentVersion"), u"1.8") << "a failed open keeps the key that was open";
}

TEST_F(RegistryTest, OtherRootsAndNeverCreating) {
    Fake().SetValue(HKEY_CURRENT_USER, kPath, u"CurrentVersion", registry::TypeSz, Utf16Bytes(u"1.8"));
    // The value exists only under HKEY_CURRENT_USER, so reading under HKEY_LOCAL_MACHINE finds
    // nothing and returns empty text.
    EXPECT_EQ(Read(), u"") << "HKCU is not HKLM";
    TRegistry reg(KEY_READ);
    // Asking to create a key throws instead of creating it, and no key is left open.
    EXPECT_THROW(reg.OpenKey(u"\\Software\\New", true), ERegistryException);
    EXPECT_EQ(Fake().OpenCount(), 0);
}

}  // namespace
