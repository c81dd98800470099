// velmoratxt-cli: the reader's pipeline without a window, for scripts and tests.
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Usage() {
  std::fputs("usage: velmoratxt-cli COMMAND ...\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::fprintf(stderr, "velmoratxt-cli: unknown command %s\n", argv[1]);
  return Usage();
}
