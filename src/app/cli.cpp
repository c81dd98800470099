// velmoratxt-cli: the reader's pipeline without a window, for scripts and tests.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/cli_commands.h"

namespace vm::cli {

std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

bool RegisterCommand(const Command& command) {
  Registry().push_back(command);
  return true;
}

const std::vector<Command>& Commands() { return Registry(); }

}  // namespace vm::cli

namespace {

int Usage() {
  std::fputs("usage:\n", stderr);
  for (const auto& c : vm::cli::Commands()) std::fprintf(stderr, "  velmoratxt-cli %s\n", c.usage);
  return 2;
}

// Standard output goes through this writer, which keeps the reason of a failed write: by the
// time a command returns, errno tells of other things.
int outputError = 0;

ssize_t WriteOutput(void*, const char* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      outputError = errno;
      return done > 0 ? static_cast<ssize_t>(done) : -1;
    }
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(size);
}

void KeepOutputErrors() {
  cookie_io_functions_t io{nullptr, WriteOutput, nullptr, nullptr};
  if (FILE* out = fopencookie(nullptr, "w", io)) {
    std::setvbuf(out, nullptr, _IOFBF, 1 << 16);
    stdout = out;
  }
}

// A command's output that could not be written (a full disk, a closed pipe) is named on
// standard error, so a script learns why it got exit code 1.
int EndWithOutputChecked(const char* command, int code) {
  std::fflush(stdout);
  if (!std::ferror(stdout) && outputError == 0) return code;
  std::fprintf(stderr, "velmoratxt-cli %s: cannot write the output to standard output: %s\n", command,
               std::strerror(outputError != 0 ? outputError : EIO));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  for (const auto& c : vm::cli::Commands()) {
    if (std::strcmp(c.name, argv[1]) == 0) {
      KeepOutputErrors();
      const int code = c.run(std::vector<std::string>(argv + 2, argv + argc));
      return EndWithOutputChecked(argv[1], code);
    }
  }
  std::fprintf(stderr, "velmoratxt-cli: unknown command '%s'\n", argv[1]);
  return Usage();
}
