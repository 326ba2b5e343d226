// Shows the plain message in its task-dialog form, which Wine's common
// controls (reporting version 5.81) never lead the launcher to choose.
#include "PlainMessage.h"
#include "vcl/Forms.h"

int main() {
    vcl::Application->SetMainFormOnTaskBar(true);
    vcl::Application->SetTitle(u"Tamblewick");
    const bool shown = vcl::win32::ShowTaskDialogMessage(
        reinterpret_cast<HWND>(vcl::Application->Handle()),
        u"Please download the Java Runtime Environment manually to run TambleWick.", vcl::Application->Title());
    return shown ? 0 : 1;
}
