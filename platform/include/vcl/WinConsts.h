// Win32 values the portable code passes through. Never include this next to
// <windows.h>, which defines the same names as macros.
#pragma once

namespace vcl {

inline constexpr int MB_OK = 0x0;
inline constexpr int MB_YESNO = 0x4;
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int MB_ICONQUESTION = 0x20;

inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;

}  // namespace vcl
