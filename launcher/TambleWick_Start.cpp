// Program entry: set up the application, let the main form's creation run the
// runtime check, then let the message loop read the request to end.
#include "Unit1.h"
#include "vcl/Forms.h"

int main() {
    using vcl::Application;
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    Application->SetTitle(u"Tamblewick");
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
