// A module that ends the process as it loads, as a module built with the
// sanitizers does in a program built without them.
#include <unistd.h>

#include <cstring>

namespace {

__attribute__((constructor)) void endTheProcess() {
  const char* said = "==4242==ERROR: the runtime this module needs is not loaded\n";
  (void)!::write(STDERR_FILENO, said, std::strlen(said));
  ::_exit(1);
}

}  // namespace
