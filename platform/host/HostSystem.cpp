/*
 * Realises the platform members of the application and forms, the shell call, the message dialogs
 * and the registry backend choice against one shared State, so a test sees every call and decides
 * every answer. Each recorded operation appends a text line to calls; termination, boxes and shell
 * calls also append a structured Action holding the number of fake-registry handles still open.
 * FakeRegistry stores keys and values in maps under lower-cased paths and hands out rising
 * handles. Application stays null until Reset builds it, so ShowMessage needs Reset first.
 */
#include "HostSystem.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "FormsPlatform.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/ShellAPI.h"

namespace vcl {

struct TApplication::Impl {};
// Exists only after HandleNeeded, which is how Handle tells whether the form has a window.
struct TForm::Impl {
    bool handle = false;
};

void TApplication::ImplDeleter::operator()(Impl* impl) const noexcept { delete impl; }
void TForm::ImplDeleter::operator()(Impl* impl) const noexcept { delete impl; }

namespace host {
namespace {

struct State {
    std::vector<std::string> calls;
    std::vector<Action> actions;
    FakeRegistry registry;
    // Null means ActiveBackend falls back to the in-memory registry below.
    registry::Backend* backend = nullptr;
    std::u16string exeName = u"C:\\Program Files\\TambleWick\\TambleWick_Start.exe";
    int messageBoxAnswer = 7;  // IDNO
    std::map<std::u16string, std::vector<std::uint8_t>> resources;
    int screenPixelsPerInch = 96;
};

State& S() {
    // Built on first use and shared by every function in this file.
    static State state;
    return state;
}

std::optional<TApplication>& ApplicationStorage() {
    // Held in an optional so Reset can destroy and rebuild the object in place while Application
    // keeps pointing into this storage.
    static std::optional<TApplication> application;
    return application;
}

// Upper-case hex with a 0x prefix, e.g. 4096 gives "0x1000".
std::string Hex(std::uintptr_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%llX", static_cast<unsigned long long>(value));
    return buffer;
}

std::string Nullable(const char16_t* text) { return text == nullptr ? "null" : Quote(text); }

std::u16string Lower(std::u16string text) {
    for (auto& c : text)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

// Lower-cases ASCII letters only and drops trailing backslashes, so "Software\Foo\" and
// "software\foo" address the same stored key.
std::u16string NormalKeyPath(const std::u16string& path) {
    std::u16string p = Lower(path);
    while (!p.empty() && p.back() == u'\\') p.pop_back();
    return p;
}

}  // namespace

std::string Quote(const std::u16string& text) { return "\"" + ToUtf8(text) + "\""; }

// Little-endian, two bytes per unit, plus an optional two-byte zero terminator: "A" gives 41 00 00
// 00, the layout ReadString decodes.
std::vector<std::uint8_t> Utf16Bytes(const std::u16string& text, bool terminated) {
    std::vector<std::uint8_t> bytes;
    for (const char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    if (terminated) bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// operator[] inserts an empty value map, creating a key without values; an existing key keeps its
// values.
void FakeRegistry::AddKey(HKEY root, const std::u16string& path) { keys_[{root, NormalKeyPath(path)}]; }

void FakeRegistry::SetValue(HKEY root, const std::u16string& path, const std::u16string& name, std::uint32_t type,
                            std::vector<std::uint8_t> data) {
    keys_[{root, NormalKeyPath(path)}][Lower(name)] = Value{type, std::move(data)};
}

// Replacing the whole object also resets the handle counter to 0x1000, the log and the grow flag.
void FakeRegistry::Clear() { *this = FakeRegistry(); }

long FakeRegistry::OpenKey(registry::Key parent, const std::u16string& subKey, std::uint32_t access,
                           registry::Key* result) {
    log_.push_back("open " + Hex(parent) + " " + Quote(subKey) + " access=" + Hex(access));
    // A parent handle this registry opened extends that key's path: after (root, "software") got
    // 0x1000, opening "Foo" under 0x1000 gives (root, "software\foo"); any other parent is taken
    // as a root.
    Path path{parent, NormalKeyPath(subKey)};
    if (const auto it = open_.find(parent); it != open_.end())
        path = {std::get<0>(it->second), std::get<1>(it->second) + u"\\" + NormalKeyPath(subKey)};
    // A stored key implies its ancestors, as in the real registry.
    const auto& [root, sub] = path;
    bool exists = false;
    // Linear scan: the key exists if stored exactly or if a stored key starts with it plus a
    // backslash.
    for (const auto& [stored, values] : keys_)
        exists = exists || (std::get<0>(stored) == root &&
                            (std::get<1>(stored) == sub || std::get<1>(stored).rfind(sub + u"\\", 0) == 0));
    if (!exists) return registry::FileNotFound;
    *result = next_++;
    open_[*result] = path;
    return registry::Success;
}

long FakeRegistry::QueryValue(registry::Key key, const std::u16string& name, std::uint32_t* type, std::uint8_t* data,
                              std::uint32_t* size) {
    const auto open = open_.find(key);
    if (open == open_.end()) return 6;  // ERROR_INVALID_HANDLE
    // A key that exists only as an ancestor gets an empty value map here, so every name in it is
    // not found.
    auto& values = keys_[open->second];
    const auto it = values.find(Lower(name));
    if (it == values.end()) return registry::FileNotFound;
    // The extra zero byte is added before the size is taken, so a buffer sized by the earlier
    // query of N bytes now gets MoreData with N + 1.
    if (data != nullptr && growBeforeFetch_) it->second.data.push_back(0);
    Value& value = it->second;
    if (type != nullptr) *type = value.type;
    const auto needed = static_cast<std::uint32_t>(value.data.size());
    // A null buffer is a size query: it reports the bytes needed and succeeds.
    if (data == nullptr) {
        *size = needed;
        return registry::Success;
    }
    if (*size < needed) {
        *size = needed;
        return registry::MoreData;
    }
    std::copy(value.data.begin(), value.data.end(), data);
    *size = needed;
    return registry::Success;
}

void FakeRegistry::CloseKey(registry::Key key) {
    // Logged even for a handle that was never opened; erasing it then does nothing.
    log_.push_back("close");
    open_.erase(key);
}

void Reset() {
    State& s = S();
    s.calls.clear();
    s.actions.clear();
    s.registry.Clear();
    s.backend = nullptr;
    s.exeName = u"C:\\Program Files\\TambleWick\\TambleWick_Start.exe";
    s.messageBoxAnswer = 7;
    s.screenPixelsPerInch = 96;
    s.resources.clear();
    // Format settings return to defaults too, since StrToFloat reads the decimal separator from
    // them.
    FormatSettings = TFormatSettings{};
    auto& storage = ApplicationStorage();
    // The old application is destroyed before the new one is built, so at most one exists at a
    // time.
    storage.reset();
    storage.emplace();
    Application = &*storage;
}

const std::vector<std::string>& Calls() { return S().calls; }
// Keeps the registry, answers and resources; only the logs are emptied.
void ClearCalls() {
    S().calls.clear();
    S().actions.clear();
}
const std::vector<Action>& Actions() { return S().actions; }
FakeRegistry& Registry() { return S().registry; }
void UseRegistryBackend(registry::Backend* backend) { S().backend = backend; }
void SetExeName(const std::u16string& name) { S().exeName = name; }
void SetMessageBoxAnswer(int answer) { S().messageBoxAnswer = answer; }
void SetFormResource(const std::u16string& name, std::vector<std::uint8_t> stream) {
    S().resources[name] = std::move(stream);
}
void SetScreenPixelsPerInch(int value) { S().screenPixelsPerInch = value; }

}  // namespace host

using host::Quote;
using host::S;

namespace registry {
Backend& ActiveBackend() { return S().backend != nullptr ? *S().backend : S().registry; }
}  // namespace registry

namespace detail {
// Returns a copy of the stored stream; a name not set through SetFormResource throws EReadError.
std::vector<std::uint8_t> FindFormResource(std::u16string_view name) {
    const auto it = S().resources.find(std::u16string(name));
    if (it == S().resources.end()) throw EReadError(u"Resource " + std::u16string(name) + u" not found");
    return it->second;
}
int ScreenPixelsPerInch() { return S().screenPixelsPerInch; }
}  // namespace detail

TApplication* Application = nullptr;

TApplication::TApplication() : TComponent(nullptr), impl_(new Impl) {}
TApplication::~TApplication() = default;

void TApplication::Initialize() { S().calls.push_back("Initialize()"); }
void TApplication::SetMainFormOnTaskBar(bool value) { mainFormOnTaskBar_ = value; }
void TApplication::SetTitle(const std::u16string& value) { title_ = value; }
HWND TApplication::Handle() const noexcept { return host::kApplicationHandle; }
std::u16string TApplication::ExeName() const { return S().exeName; }

void TApplication::Run() {
    // No message loop runs here, so Run returns at once either way.
    if (mainForm_ == nullptr) {
        S().calls.push_back("Run(no main form)");
        return;
    }
    if (showMainForm_) mainForm_->Show(TWindowState::wsNormal);
    S().calls.push_back(std::string("Run(") + (showMainForm_ ? "main form shown" : "main form hidden") + ")");
}

void TApplication::Terminate() {
    S().calls.push_back("Terminate()");
    S().actions.push_back(host::Action(host::Action::Kind::Terminate));
}

int TApplication::MessageBox(const std::u16string& Text, const std::u16string& Caption, int Flags) {
    char flags[16];
    std::snprintf(flags, sizeof flags, "0x%X", static_cast<unsigned>(Flags));
    // The low four flag bits select the buttons; zero (OK only) always answers 1, other sets get
    // the configured answer, 7 after Reset.
    const int answer = (Flags & 0xF) == 0 ? 1 : S().messageBoxAnswer;
    S().calls.push_back("MessageBox(" + Quote(Text) + ", " + Quote(Caption) + ", " + flags + ") -> " +
                        std::to_string(answer));
    host::Action action(host::Action::Kind::MessageBox);
    action.text = Text;
    action.caption = Caption;
    action.flags = Flags;
    action.answer = answer;
    action.openRegistryKeys = S().registry.OpenCount();
    S().actions.push_back(action);
    return answer;
}

TForm::~TForm() = default;
void TForm::HandleNeeded() {
    // The handle is created once; later calls keep it but are still logged.
    if (!impl_) impl_.reset(new Impl{true});
    S().calls.push_back("HandleNeeded(" + Quote(properties_.Caption) + ")");
}
HWND TForm::Handle() const noexcept { return impl_ ? host::kMainFormHandle : 0; }
void TForm::Show(TWindowState) { S().calls.push_back("Show(" + Quote(properties_.Caption) + ")"); }

void ShowMessage(const std::u16string& Msg) {
    // Takes the caption from Application's title, so Application must be set.
    S().calls.push_back("ShowMessage(" + Quote(Msg) + ", caption " + Quote(Application->Title()) + ")");
    host::Action action(host::Action::Kind::ShowMessage);
    action.text = Msg;
    action.caption = Application->Title();
    action.openRegistryKeys = S().registry.OpenCount();
    S().actions.push_back(action);
}

std::uintptr_t ShellExecuteW(HWND owner, const char16_t* operation, const char16_t* file, const char16_t* parameters,
                             const char16_t* directory, int showCommand) {
    S().calls.push_back("ShellExecuteW(" + host::Hex(owner) + ", " + host::Nullable(operation) + ", " +
                        host::Nullable(file) + ", " + host::Nullable(parameters) + ", " + host::Nullable(directory) +
                        ", " + std::to_string(showCommand) + ")");
    host::Action action(host::Action::Kind::Shell);
    action.owner = owner;
    // Null pointers are stored as empty text; hasParameters and hasDirectory keep null apart from
    // empty for those two, verb and file have no such flag.
    action.verb = operation != nullptr ? operation : u"";
    action.file = file != nullptr ? file : u"";
    action.hasParameters = parameters != nullptr;
    action.parameters = parameters != nullptr ? parameters : u"";
    action.hasDirectory = directory != nullptr;
    action.directory = directory != nullptr ? directory : u"";
    action.show = showCommand;
    // Counts handles in the in-memory registry even when another backend is active.
    action.openRegistryKeys = S().registry.OpenCount();
    S().actions.push_back(action);
    return 42;  // above 32: success
}

}  // namespace vcl
