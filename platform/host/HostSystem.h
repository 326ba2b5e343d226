// The recording double of the platform: every call that would reach the
// window system or the shell is written to a log instead, and answers come
// from what the test or the probe set up.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "vcl/Registry.h"
#include "vcl/RegistryBackend.h"
#include "vcl/Types.h"

namespace vcl::host {

inline constexpr HWND kApplicationHandle = 0xA110;
inline constexpr HWND kMainFormHandle = 0xF041;

// An in-memory registry with the calling contract of the real one.
class FakeRegistry : public registry::Backend {
public:
    void AddKey(HKEY root, const std::u16string& path);
    void SetValue(HKEY root, const std::u16string& path, const std::u16string& name, std::uint32_t type,
                  std::vector<std::uint8_t> data);
    void Clear();
    // Simulates a value that grows between the size query and the fetch.
    void GrowBeforeFetch(bool value) { growBeforeFetch_ = value; }

    // "open ..." and "close ..." in call order, for tests of the accessor.
    const std::vector<std::string>& Log() const { return log_; }
    int OpenCount() const { return static_cast<int>(open_.size()); }

    long OpenKey(registry::Key parent, const std::u16string& subKey, std::uint32_t access,
                 registry::Key* result) override;
    long QueryValue(registry::Key key, const std::u16string& name, std::uint32_t* type, std::uint8_t* data,
                    std::uint32_t* size) override;
    void CloseKey(registry::Key key) override;

private:
    struct Value {
        std::uint32_t type;
        std::vector<std::uint8_t> data;
    };
    using Path = std::tuple<HKEY, std::u16string>;
    std::map<Path, std::map<std::u16string, Value>> keys_;
    std::map<registry::Key, Path> open_;
    registry::Key next_ = 0x1000;
    bool growBeforeFetch_ = false;
    std::vector<std::string> log_;
};

// What the check asked of the system, in order, for callers that act on it.
struct Action {
    enum class Kind { Shell, MessageBox, ShowMessage, Terminate };
    explicit Action(Kind k) : kind(k) {}
    Kind kind;
    HWND owner = 0;
    std::u16string verb, file, parameters, directory;  // Shell
    bool hasParameters = false, hasDirectory = false;
    int show = 0;                  // Shell: show command
    std::u16string text, caption;  // boxes
    int flags = 0, answer = 0;     // MessageBox
    int openRegistryKeys = 0;      // keys still open when it was asked
};
const std::vector<Action>& Actions();

// Fresh application object, empty log, default answers, empty registry.
void Reset();

const std::vector<std::string>& Calls();
void ClearCalls();
FakeRegistry& Registry();
// The probe on Windows points the accessor at the real registry.
void UseRegistryBackend(registry::Backend* backend);

void SetExeName(const std::u16string& name);
void SetMessageBoxAnswer(int answer);
void SetFormResource(const std::u16string& name, std::vector<std::uint8_t> stream);
void SetScreenPixelsPerInch(int value);

std::vector<std::uint8_t> Utf16Bytes(const std::u16string& text, bool terminated = true);
std::string Quote(const std::u16string& text);

}  // namespace vcl::host
