// Drives the platform's boxes directly, for what the launcher itself cannot
// be made to show under Wine:
//   task-dialog   the plain message in its task-dialog form, which Wine's
//                 common controls (reporting version 5.81) never lead to;
//   other-window  a question box while another window of the program is
//                 visible: that window must be disabled while the box is up
//                 and enabled again after (exit code 0, else 1);
//   throw         an exception raised while the message loop handles a
//                 message: reported in the error box, and the loop goes on
//                 until the main window is closed.
#include "PlainMessage.h"
#include "WindowProc.h"

#include <shellapi.h>

#include "vcl/Forms.h"

namespace {

constexpr UINT kThrow = WM_APP + 1;

LRESULT CALLBACK ThrowingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    return vcl::win32::Guarded([&]() -> LRESULT {
        if (message == kThrow) throw vcl::Exception(u"Raised while handling a message");
        return DefWindowProcW(window, message, wParam, lParam);
    });
}

// A main form from the launcher's own description, whose creation only
// queues a message that will throw once the loop runs.
class TDriverForm : public vcl::TForm {
public:
    explicit TDriverForm(vcl::TComponent* owner) : TForm(owner, u"TForm1", kMethods) {}
    void FormCreate(vcl::TObject*) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ThrowingProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TwThrowing";
        RegisterClassW(&wc);
        const HWND window =
            CreateWindowExW(0, L"TwThrowing", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
        PostMessageW(window, kThrow, 0, 0);
    }

private:
    static constexpr vcl::TPublishedMethod kMethods[] = {
        {u"FormCreate", &vcl::Published<TDriverForm, &TDriverForm::FormCreate>}};
};

TDriverForm* DriverForm = nullptr;

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    vcl::Application->SetMainFormOnTaskBar(true);
    vcl::Application->SetTitle(u"Tamblewick");

    if (mode == L"task-dialog") {
        const bool shown = vcl::win32::ShowTaskDialogMessage(
            reinterpret_cast<HWND>(vcl::Application->Handle()),
            u"Please download the Java Runtime Environment manually to run TambleWick.", vcl::Application->Title());
        return shown ? 0 : 1;
    }
    if (mode == L"other-window") {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TwOther";
        RegisterClassW(&wc);
        // The second window is the active one and so owns the box; the first
        // must be disabled by the application object, not by the system.
        HWND windows[2];
        const wchar_t* captions[2] = {L"Inactive", L"Active"};
        for (int i = 0; i < 2; ++i) {
            windows[i] = CreateWindowExW(0, L"TwOther", captions[i], WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10 + 220 * i, 10,
                                         200, 100, nullptr, nullptr, wc.hInstance, nullptr);
            Sleep(500);  // one window at a time, so the helper reports them in order
        }
        const int answer = vcl::Application->MessageBox(u"Are the other windows disabled?", u"Question", 0x24);
        const bool enabledAgain = IsWindowEnabled(windows[0]) && IsWindowEnabled(windows[1]);
        for (const HWND w : windows) DestroyWindow(w);
        return answer != 0 && enabledAgain ? 0 : 1;
    }
    if (mode == L"throw") {
        vcl::Application->CreateForm(DriverForm);
        vcl::Application->Run();
        return 0;
    }
    return 2;
}
