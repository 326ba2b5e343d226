#pragma once

#include <string>

#include "vcl/Forms.h"

class TForm1 : public vcl::TForm {
public:
    explicit TForm1(vcl::TComponent* Owner);
    void FormCreate(vcl::TObject* Sender);
};

extern TForm1* Form1;

// The oldest runtime the companion application runs on.
extern const double MinimumRuntimeVersion;
// What an empty registry record counts as: too old.
extern const char16_t FallbackRuntimeVersion[];
extern const char16_t DownloadPage[];

// "-jar " and the quoted archive path in Folder, which ends in its backslash.
std::u16string LaunchParameters(const std::u16string& Folder);

// Starts the companion application or asks about the download page, then
// asks the application to end. Errors of the registry read and the version
// conversion are left to the caller.
void CheckJavaAndStart();
