// The parts of forms and the application object that do not touch the window
// system: loading descriptions, binding events, creation order, error reports.
#include "vcl/Forms.h"

#include <exception>

#include "FormsPlatform.h"
#include "vcl/WinConsts.h"

namespace vcl {
namespace {

std::u16string UpperAscii(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    return out;
}

}  // namespace

TForm::TForm(TComponent* Owner, std::u16string_view ClassName, std::span<const TPublishedMethod> Methods)
    : TComponent(Owner), className_(ClassName) {
    const auto stream = detail::FindFormResource(UpperAscii(ClassName));
    const TFormDescription description = ReadFormStream(stream);
    if (FromUtf8(description.ClassName) != ClassName)
        throw EReadError(u"Form resource is for class " + FromUtf8(description.ClassName));
    properties_ = ApplyFormDescription(description, detail::ScreenPixelsPerInch());
    if (!properties_.OnCreate.empty()) {
        for (const auto& method : Methods)
            if (method.Name == properties_.OnCreate) onCreate_ = method.Invoke;
        if (onCreate_ == nullptr) throw EReadError(u"Method '" + properties_.OnCreate + u"' not found");
    }
}

void TForm::AfterConstruction() {
    // An exception from the creation handler is reported here and creation
    // goes on, so the form still exists for the caller.
    try {
        if (onCreate_ != nullptr) onCreate_(this, this);
    } catch (...) {
        Application->HandleException(this);
    }
}

void TApplication::AddForm(std::unique_ptr<TForm> form) {
    TForm* added = form.get();
    forms_.push_back(std::move(form));
    added->AfterConstruction();
    // The first form becomes the main form. Its system window is made only
    // when it is shown: in a normal run it never is, and creating a window
    // costs a noticeable share of the launcher's start-up.
    if (mainForm_ == nullptr) mainForm_ = added;
}

void TApplication::HandleException(TObject* /*Sender*/) noexcept {
    try {
        try {
            throw;
        } catch (const Exception& e) {
            ShowException(e.Message());
        } catch (const std::exception& e) {
            ShowException(FromUtf8(e.what()));
        } catch (...) {
            ShowException(u"Unknown exception");
        }
    } catch (...) {
        // Reporting failed (out of memory, no window station): nothing is left
        // to tell the user with.
    }
}

void TApplication::ShowException(const std::u16string& message) {
    MessageBox(ExceptionBoxText(message), title_, MB_OK | MB_ICONERROR);
}

}  // namespace vcl
