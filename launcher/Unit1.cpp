/*
 * Reads the installed runtime version from the registry when the main form is created, reaching
 * FormCreate by name through the published-method table. If the version is new enough, the archive
 * in the executable's folder is started; otherwise the user is asked whether to open the download
 * page, or told to download it manually. In every case the application is then asked to end, and
 * the main form is never shown.
 */
#include "Unit1.h"

#include "vcl/Dialogs.h"
#include "vcl/Registry.h"
#include "vcl/ShellAPI.h"
#include "vcl/SysUtils.h"
#include "vcl/WinConsts.h"

using namespace vcl;

TForm1* Form1 = nullptr;

// Compared as a double: 1.7 passes, while the fallback 1.4 does not, so a missing record leads to
// the question.
const double MinimumRuntimeVersion = 1.6;
const char16_t FallbackRuntimeVersion[] = u"1.4";
const char16_t DownloadPage[] = u"http://www.java.com/getjava/";

namespace {

const char16_t RuntimeKey[] = u"\\Software\\JavaSoft\\Java RunTime Environment\\";
const char16_t VersionValue[] = u"CurrentVersion";
const char16_t RuntimeLauncher[] = u"javaw";
const char16_t ArchiveName[] = u"TambleWick.jar";
const char16_t QuestionCaption[] = u"Java Runtime Environment needed!";
const char16_t QuestionText[] =
    u"This tool requires Java Runtime Environment version 1.6 or newer to run. Please download and "
    u"install the JRE and run this setup again. Do you want to download it now?";
const char16_t ManualDownloadText[] = u"Please download the Java Runtime Environment manually to run TambleWick.";

// Maps the name held in the form resource's OnCreate property to FormCreate; the TForm constructor
// throws when that name is not listed here, so both must change together.
const TPublishedMethod TForm1Methods[] = {
    {u"FormCreate", &Published<TForm1, &TForm1::FormCreate>},
};

}  // namespace

// "TForm1" selects the form resource and must equal the class name stored in it.
TForm1::TForm1(TComponent* Owner) : TForm(Owner, u"TForm1", TForm1Methods) {}

void TForm1::FormCreate(TObject* /*Sender*/) {
    // The registry's version text is written with a point whatever the
    // user's locale says.
    FormatSettings.DecimalSeparator = u'.';
    CheckJavaAndStart();
    // Reached only when the check returns normally; it keeps the main form from ever being shown.
    Application->SetShowMainForm(false);
}

std::u16string LaunchParameters(const std::u16string& Folder) {
    // Quoted so that a folder with blanks stays one argument.
    return u"-jar \"" + Folder + ArchiveName + u"\"";
}

void CheckJavaAndStart() {
    // The folder keeps its trailing backslash, as LaunchParameters expects.
    const std::u16string Folder = ExtractFilePath(Application->ExeName());

    double Version;
    {
        // Scoped so the registry object is released before anything is launched.
        TRegistry Reg(KEY_READ);
        Reg.SetRootKey(HKEY_LOCAL_MACHINE);
        Reg.OpenKey(RuntimeKey, false);
        std::u16string VersionText = Reg.ReadString(VersionValue);
        // Empty text counts as 1.4, below the minimum, so the user is asked.
        if (VersionText.empty()) VersionText = FallbackRuntimeVersion;
        // Parsed with the point separator set in FormCreate, so "1.7" becomes 1.7 under any
        // locale.
        Version = StrToFloat(VersionText);
    }

    if (Version >= MinimumRuntimeVersion) {
        const std::u16string Parameters = LaunchParameters(Folder);
        ShellExecuteW(0, u"open", RuntimeLauncher, Parameters.c_str(), nullptr, SW_SHOWNORMAL);
        // The application is asked to end right after the hand-off, whatever ShellExecuteW
        // returned.
        Application->Terminate();
        return;
    }

    if (Application->MessageBox(QuestionText, QuestionCaption, MB_ICONQUESTION | MB_YESNO) == IDYES) {
        ShellExecuteW(Application->Handle(), u"open", DownloadPage, nullptr, nullptr, SW_SHOWMINIMIZED);
    } else {
        ShowMessage(ManualDownloadText);
    }
    Application->Terminate();
}
