// velmoratxt-cli: the reader's pipeline without a window, for scripts and tests.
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  for (const auto& c : vm::cli::Commands()) {
    if (std::strcmp(c.name, argv[1]) == 0) return c.run(std::vector<std::string>(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "velmoratxt-cli: unknown command '%s'\n", argv[1]);
  return Usage();
}
