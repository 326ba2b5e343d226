// The compiler runtime's default terminate handler writes the exception's
// demangled type to stderr, which a GUI program does not have; linking it
// pulls in a C++ demangler and a printf (about 60 KB). Our definition takes
// its place in the static link; terminate still ends the process at once.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
