// The handler that ends the stub when an exception escapes: it ends the process
// at once. The runtime's default handler would name the exception on standard
// error, which a windowed program does not have, and brings a symbol demangler
// of about 45 KB into the program.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
