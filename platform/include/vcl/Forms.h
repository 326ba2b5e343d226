// The application object and forms. Members that touch the window system are
// realised per platform: Win32 for the product, a recording double for tests.
#pragma once

#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/FormStream.h"
#include "vcl/SysUtils.h"
#include "vcl/Types.h"

namespace vcl {

class TObject {
public:
    virtual ~TObject() = default;
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* Owner) : owner_(Owner) {}
    TComponent* Owner() const noexcept { return owner_; }

private:
    TComponent* owner_;
};

class TForm;

// A handler the form description may bind to by name.
struct TPublishedMethod {
    std::u16string_view Name;
    void (*Invoke)(TForm* form, TObject* sender);
};

template <class Form, void (Form::*Method)(TObject*)>
void Published(TForm* form, TObject* sender) {
    (static_cast<Form*>(form)->*Method)(sender);
}

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

class TForm : public TComponent {
public:
    // Loads the description stored under the upper-cased class name and binds
    // its events to Methods. OnCreate fires from AfterConstruction.
    TForm(TComponent* Owner, std::u16string_view ClassName, std::span<const TPublishedMethod> Methods);
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    void AfterConstruction();
    const TFormProperties& Properties() const noexcept { return properties_; }
    const std::u16string& ClassName() const noexcept { return className_; }

    void HandleNeeded();
    HWND Handle() const noexcept;
    void Show(TWindowState state);

    struct Impl;
    struct ImplDeleter {
        void operator()(Impl* impl) const noexcept;
    };

private:
    std::u16string className_;
    TFormProperties properties_;
    void (*onCreate_)(TForm*, TObject*) = nullptr;
    std::unique_ptr<Impl, ImplDeleter> impl_;
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();

    bool MainFormOnTaskBar() const noexcept { return mainFormOnTaskBar_; }
    void SetMainFormOnTaskBar(bool value);
    const std::u16string& Title() const noexcept { return title_; }
    void SetTitle(const std::u16string& value);
    bool ShowMainForm() const noexcept { return showMainForm_; }
    void SetShowMainForm(bool value) noexcept { showMainForm_ = value; }

    HWND Handle() const noexcept;
    TForm* MainForm() const noexcept { return mainForm_; }
    std::u16string ExeName() const;

    // Stores the object in Reference before constructing it, and clears
    // Reference again when construction fails.
    template <class T>
    void CreateForm(T*& Reference);

    void Run();
    // Posts the request to end; the message loop acts on it.
    void Terminate();

    int MessageBox(const std::u16string& Text, const std::u16string& Caption, int Flags);

    // Call inside a catch block: reports the exception in flight.
    void HandleException(TObject* Sender) noexcept;
    void ShowException(const std::u16string& message);

    struct Impl;
    struct ImplDeleter {
        void operator()(Impl* impl) const noexcept;
    };

private:
    void AddForm(std::unique_ptr<TForm> form);

    bool mainFormOnTaskBar_ = false;
    bool showMainForm_ = true;
    std::u16string title_;
    TForm* mainForm_ = nullptr;
    std::vector<std::unique_ptr<TForm>> forms_;
    std::unique_ptr<Impl, ImplDeleter> impl_;
};

extern TApplication* Application;

template <class T>
void TApplication::CreateForm(T*& Reference) {
    void* memory = ::operator new(sizeof(T));
    Reference = static_cast<T*>(memory);
    T* form = nullptr;
    try {
        form = ::new (memory) T(this);
    } catch (...) {
        Reference = nullptr;
        ::operator delete(memory);
        throw;
    }
    AddForm(std::unique_ptr<TForm>(form));
}

}  // namespace vcl
