// Build-time helper: writes the built-in display template to the path given (UTF-8), so an
// installation carries the template folder that seeds a user's settings folder.
#include <cstdio>

#include "core/default_template.h"
#include "core/encoding.h"
#include "core/file_system.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_default_template PATH\n");
    return 2;
  }
  if (!vm::WriteFileAtomically(vm::Utf8ToGb(argv[1]), vm::DefaultTemplateText())) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
