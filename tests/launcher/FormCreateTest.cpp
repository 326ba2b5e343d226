// The main form's creation through the application object: separator first,
// then the check, then hiding; an error is reported and the form still made.
#include <gtest/gtest.h>

#include "FormData.h"
#include "HostSystem.h"
#include "Unit1.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"

namespace {

using namespace vcl;
using Calls = std::vector<std::string>;

// Each test starts from a reset host with the TFORM1 resource bound to the built stream, and Form1
// nulled so that creation must assign it.
class FormCreateTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::Reset();
        host::SetFormResource(u"TFORM1", testdata::MainFormStream());
        Application->SetMainFormOnTaskBar(true);
        Application->SetTitle(u"Tamblewick");
        Form1 = nullptr;
    }
    // Writes the version as REG_SZ under HKEY_LOCAL_MACHINE, including its terminating NUL.
    static void Version(const std::u16string& text) {
        host::Registry().SetValue(HKEY_LOCAL_MACHINE, u"Software\\JavaSoft\\Java RunTime Environment",
                                  u"CurrentVersion", registry::TypeSz, host::Utf16Bytes(text));
    }
};

// Creating the form runs the check, which starts the archive and terminates; the form stays hidden
// and the separator ends as '.', even though it started as ','.
TEST_F(FormCreateTest, NormalRunChecksThenHidesTheMainForm) {
    // A user locale with a decimal comma must not change how "1.6" reads.
    FormatSettings.DecimalSeparator = u',';
    Version(u"1.6");
    Application->CreateForm(Form1);
    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(Application->MainForm(), Form1);
    EXPECT_FALSE(Application->ShowMainForm());
    Application->Run();
    const Calls expected = {
        "ShellExecuteW(0x0, \"open\", \"javaw\", \"-jar \"C:\\Program Files\\TambleWick\\TambleWick.jar\"\", null, 1)",
        "Terminate()",
        "Run(main form hidden)",  // no system window is ever made for it
    };
    EXPECT_EQ(host::Calls(), expected);
    EXPECT_EQ(FormatSettings.DecimalSeparator, u'.');
}

// A conversion error becomes an error box whose text ends in a period and whose caption is the
// application title; the form is then shown and the run continues.
TEST_F(FormCreateTest, AnErrorIsReportedAndTheEmptyMainFormShown) {
    struct Case {
        std::u16string text;
        std::string box;
    };
    const Case cases[] = {
        {u"1.6.0_45", "MessageBox(\"'1.6.0_45' is not a valid floating point value.\", \"Tamblewick\", 0x10) -> 1"},
        {u"1e999", "MessageBox(\"Floating point overflow.\", \"Tamblewick\", 0x10) -> 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.text));
        // SetUp is rerun by hand so that each case gets a fresh host and a null Form1.
        SetUp();
        Version(c.text);
        Application->CreateForm(Form1);
        ASSERT_NE(Form1, nullptr);
        EXPECT_TRUE(Application->ShowMainForm());
        Application->Run();
        EXPECT_EQ(host::Calls(), (Calls{c.box, "Show(\"Form1\")", "Run(main form shown)"}));
    }
    // The data-type error takes the same box path; only the first recorded call is compared.
    SetUp();
    host::Registry().SetValue(HKEY_LOCAL_MACHINE, u"Software\\JavaSoft\\Java RunTime Environment", u"CurrentVersion",
                              registry::TypeDword, {1, 0, 0, 0});
    Application->CreateForm(Form1);
    EXPECT_EQ(host::Calls().front(),
              "MessageBox(\"Invalid data type for 'CurrentVersion'\", \"Tamblewick\", 0x10) -> 1");
}

// At 144 pixels per inch the designed sizes grow by 3/2 and halves round away from zero: 635
// becomes 952.5, then 953; 337 becomes 505.5, then 506; and a font height of -11 becomes -16.5,
// then -17.
TEST_F(FormCreateTest, FormPropertiesComeFromItsDescription) {
    Version(u"1.7");
    host::SetScreenPixelsPerInch(144);
    Application->CreateForm(Form1);
    const TFormProperties& p = Form1->Properties();
    EXPECT_EQ(p.Caption, u"Form1");
    EXPECT_EQ(p.ClientWidth, 953);
    EXPECT_EQ(p.ClientHeight, 506);
    EXPECT_EQ(p.Font.Height, -17);
    EXPECT_EQ(p.OnCreate, u"FormCreate");
    EXPECT_EQ(Form1->ClassName(), u"TForm1");
}

// Reset drops the resource that SetUp bound, so loading fails; Form1 is preset to a non-null value
// to prove that the failure nulls it.
TEST_F(FormCreateTest, AFormThatCannotBeLoadedLeavesNoReference) {
    host::Reset();
    Form1 = reinterpret_cast<TForm1*>(1);
    EXPECT_THROW(Application->CreateForm(Form1), EReadError);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(host::Calls(), Calls{});
}

// Renaming the OnCreate handler to one the form does not have makes creation fail with EReadError,
// and no reference is left behind.
TEST_F(FormCreateTest, AnUnknownHandlerNameIsAReadError) {
    TFormDescription form = ReadFormStream(testdata::MainFormStream());
    for (auto& p : form.Properties)
        if (p.Name == "OnCreate") p.Value.text = u"FormShow";
    host::SetFormResource(u"TFORM1", WriteFormStream(form));
    EXPECT_THROW(Application->CreateForm(Form1), EReadError);
    EXPECT_EQ(Form1, nullptr);
}

}  // namespace
