#include <cstdlib>

// The runtime's default terminate handler names the uncaught exception on stderr, which a
// GUI program does not have, and pulls the whole name demangler into the executable for it.
// Defined here, in an object of the executable itself, it takes the archive's place.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
