// The application object and forms on Win32, in the manner of a scratch
// program: thin window procedures that catch everything, one small handler
// per message. An exception caught in a window procedure is kept and raised
// again by our own message loop, never unwound through system frames.
#include "UniqueHandle.h"

#include <exception>
#include <utility>
#include <vector>

#include "FormsPlatform.h"
#include "ModuleFileName.h"
#include "RegistryWin32.h"
#include "TaskWindows.h"
#include "WindowProc.h"
#include "vcl/Forms.h"

namespace vcl {

using win32::Guarded;
using win32::ModuleFileName;
using win32::PendingException;
using win32::unique_hbrush;
using win32::unique_hfont;
using win32::unique_hwnd;
using win32::Wide;

namespace {

constexpr wchar_t kApplicationClass[] = L"TApplication";

LRESULT CALLBACK ApplicationWindowProc(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    return Guarded([&] { return DefWindowProcW(window, message, wParam, lParam); });
}

HINSTANCE Instance() noexcept { return GetModuleHandleW(nullptr); }

std::u16string DefaultTitle() {
    std::u16string name = ModuleFileName();
    name.erase(0, name.find_last_of(u"\\:") + 1);
    if (const auto dot = name.find_last_of(u'.'); dot != std::u16string::npos) name.erase(dot);
    return name;
}

COLORREF ColorRef(TColor color) noexcept {
    if ((color & clSystemColor) == clSystemColor) return GetSysColor(color & 0xFF);
    return static_cast<COLORREF>(color & 0xFFFFFF);
}

}  // namespace

std::exception_ptr& win32::PendingException() noexcept {
    static std::exception_ptr pending;
    return pending;
}

// ---- application ------------------------------------------------------------

struct TApplication::Impl {
    win32::unique_oleuninitialize_call ole;
    unique_hwnd window;

    // Made on first use: a normal start hands over without ever needing it,
    // and each window costs start-up time.
    ::HWND Window(bool toolWindow, const std::u16string& title) noexcept {
        if (!window) {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = ApplicationWindowProc;
            wc.hInstance = Instance();
            wc.hIcon = LoadIconW(Instance(), L"MAINICON");
            wc.lpszClassName = kApplicationClass;
            RegisterClassExW(&wc);
            window.reset(CreateWindowExW(toolWindow ? WS_EX_TOOLWINDOW : 0, kApplicationClass,
                                         toolWindow ? L"" : Wide(title),
                                         WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0,
                                         0, nullptr, nullptr, Instance(), nullptr));
        }
        return window.get();
    }
};

void TApplication::ImplDeleter::operator()(Impl* impl) const noexcept { delete impl; }

TApplication::TApplication() : TComponent(nullptr), impl_(new Impl) {
    // Number formats start out as the user's locale has them.
    wchar_t separator[8];
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) > 1)
        FormatSettings.DecimalSeparator = static_cast<char16_t>(separator[0]);

    // The shell's hand-offs may need a single-threaded apartment.
    impl_->ole = win32::unique_oleuninitialize_call(SUCCEEDED(OleInitialize(nullptr)));

    title_ = DefaultTitle();
}

TApplication::~TApplication() {
    // Forms first: they may refer to the application window.
    mainForm_ = nullptr;
    forms_.clear();
}

void TApplication::Initialize() {
    // No start-up hook is registered, so there is nothing to run.
}

void TApplication::SetMainFormOnTaskBar(bool value) {
    mainFormOnTaskBar_ = value;
    const ::HWND window = impl_->window.get();
    if (window == nullptr) return;
    // The taskbar button then belongs to the main form alone: the hidden
    // application window turns into a tool window without text.
    LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    exStyle = value ? (exStyle | WS_EX_TOOLWINDOW) & ~WS_EX_APPWINDOW : exStyle & ~WS_EX_TOOLWINDOW;
    SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle);
    SetWindowTextW(window, value ? L"" : Wide(title_));
}

void TApplication::SetTitle(const std::u16string& value) {
    title_ = value;
    if (!mainFormOnTaskBar_ && impl_->window) SetWindowTextW(impl_->window.get(), Wide(title_));
}

HWND TApplication::Handle() const noexcept { return reinterpret_cast<HWND>(impl_->Window(mainFormOnTaskBar_, title_)); }

std::u16string TApplication::ExeName() const { return ModuleFileName(); }

void TApplication::Run() {
    // As the platform's does: no main form, no message loop.
    if (mainForm_ == nullptr) return;
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        GetStartupInfoW(&startup);
        const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWNORMAL;
        const TWindowState state = show == SW_SHOWMAXIMIZED     ? TWindowState::wsMaximized
                                   : show == SW_SHOWMINNOACTIVE ? TWindowState::wsMinimized
                                                                : TWindowState::wsNormal;
        if (showMainForm_) {
            try {
                mainForm_->Show(state);
            } catch (...) {
                // No window could be made (no desktop): report it, nothing to run.
                HandleException(this);
                return;
            }
        }
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
        if (auto pending = std::exchange(PendingException(), nullptr)) {
            try {
                std::rethrow_exception(pending);
            } catch (...) {
                HandleException(this);
            }
        }
    }
}

void TApplication::Terminate() { PostQuitMessage(0); }

int TApplication::MessageBox(const std::u16string& Text, const std::u16string& Caption, int Flags) {
    const ::HWND owner = win32::BoxOwner();
    const win32::TaskWindowsDisabled disabled(owner);
    return MessageBoxW(owner, Wide(Text), Wide(Caption), static_cast<UINT>(Flags));
}

// ---- forms ------------------------------------------------------------------

struct TForm::Impl {
    TForm* form = nullptr;
    unique_hwnd window;
    unique_hfont font;
    unique_hbrush brush;

    LRESULT OnEraseBackground(HDC dc) noexcept {
        RECT client;
        GetClientRect(window.get(), &client);
        FillRect(dc, &client, brush.get());
        return 1;
    }

    LRESULT OnDestroy() noexcept {
        // Closing the main form ends the application.
        if (Application->MainForm() == form) Application->Terminate();
        return 0;
    }

    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
        switch (message) {
        case WM_ERASEBKGND: return OnEraseBackground(reinterpret_cast<HDC>(wParam));
        case WM_DESTROY: return OnDestroy();
        default: return DefWindowProcW(window.get(), message, wParam, lParam);
        }
    }

    static LRESULT CALLBACK WindowProc(::HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
        return Guarded([&]() -> LRESULT {
            if (message == WM_NCCREATE) {
                auto* self = static_cast<Impl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
                self->window = unique_hwnd(hwnd);
                SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            }
            auto* self = reinterpret_cast<Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
            if (self == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
            const LRESULT result = self->Dispatch(message, wParam, lParam);
            if (message == WM_NCDESTROY) {
                SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
                self->window.release();  // the system has destroyed it
            }
            return result;
        });
    }
};

void TForm::ImplDeleter::operator()(Impl* impl) const noexcept { delete impl; }

TForm::~TForm() = default;

void TForm::HandleNeeded() {
    if (impl_ && impl_->window) return;
    if (!impl_) impl_.reset(new Impl);
    impl_->form = this;

    const TFormProperties& p = properties_;
    const std::u16string& className = className_;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &Impl::WindowProc;
    wc.hInstance = Instance();
    wc.hIcon = LoadIconW(Instance(), L"MAINICON");
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = Wide(className);
    if (!GetClassInfoExW(Instance(), Wide(className), &wc)) RegisterClassExW(&wc);

    impl_->brush.reset(CreateSolidBrush(ColorRef(p.Color)));
    impl_->font.reset(CreateFontW(
        p.Font.Height, 0, 0, 0, (p.Font.Style & fsBold) != 0 ? FW_BOLD : FW_NORMAL, (p.Font.Style & fsItalic) != 0,
        (p.Font.Style & fsUnderline) != 0, (p.Font.Style & fsStrikeOut) != 0, static_cast<BYTE>(p.Font.Charset),
        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, Wide(p.Font.Name)));

    // Sizeable with system menu, minimise and maximise; the system picks the
    // position, the description the client size. On the taskbar by itself
    // when the application asks for that, else owned by the application window.
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const bool onTaskBar = Application->MainFormOnTaskBar();
    const DWORD exStyle = onTaskBar ? WS_EX_APPWINDOW : 0;
    RECT frame{0, 0, p.ClientWidth, p.ClientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const ::HWND owner = onTaskBar ? nullptr : reinterpret_cast<::HWND>(Application->Handle());
    const ::HWND window =
        CreateWindowExW(exStyle, Wide(className), Wide(p.Caption), style, CW_USEDEFAULT, CW_USEDEFAULT,
                        frame.right - frame.left, frame.bottom - frame.top, owner, nullptr, Instance(), impl_.get());
    if (window == nullptr) throw EReadError(u"Error creating window");
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(impl_->font.get()), FALSE);
}

HWND TForm::Handle() const noexcept { return impl_ ? reinterpret_cast<HWND>(impl_->window.get()) : 0; }

void TForm::Show(TWindowState state) {
    HandleNeeded();
    const int command = state == TWindowState::wsMaximized   ? SW_SHOWMAXIMIZED
                        : state == TWindowState::wsMinimized ? SW_SHOWMINNOACTIVE
                                                             : SW_SHOWNORMAL;
    ShowWindow(impl_->window.get(), command);
    UpdateWindow(impl_->window.get());
}

// ---- resources and screen ---------------------------------------------------

namespace detail {

std::vector<std::uint8_t> FindFormResource(std::u16string_view name) {
    const std::u16string key(name);
    const HRSRC resource = FindResourceW(Instance(), Wide(key), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    const HGLOBAL loaded = resource != nullptr ? LoadResource(Instance(), resource) : nullptr;
    const auto* bytes = loaded != nullptr ? static_cast<const std::uint8_t*>(LockResource(loaded)) : nullptr;
    if (bytes == nullptr) throw EReadError(u"Resource " + key + u" not found");
    return std::vector<std::uint8_t>(bytes, bytes + SizeofResource(Instance(), resource));
}

int ScreenPixelsPerInch() {
    const win32::unique_screen_dc screen;
    const int density = screen.get() != nullptr ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    return density > 0 ? density : 96;
}

}  // namespace detail

// The accessor reads the real registry in the product.
namespace registry {
Backend& ActiveBackend() { return win32::RealRegistry(); }
}  // namespace registry

// The one application object, created with the process as the platform's is.
namespace {
TApplication& TheApplication() {
    static TApplication application;
    return application;
}
}  // namespace

TApplication* Application = &TheApplication();

}  // namespace vcl
