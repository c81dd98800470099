// Commands of velmoratxt-cli. Each command lives in its own src/app/cli_<name>.cpp and
// registers itself with VELMORA_CLI_COMMAND; cli.cpp only dispatches.
//
// Conventions: arguments arrive in UTF-8 and are converted to GB18030 before use; output
// for people (messages, usage) is UTF-8 on stderr; exit status 0 on success, 1 when an
// input file cannot be read, 2 for bad usage.
#pragma once

#include <string>
#include <vector>

namespace vm::cli {

using CommandFn = int (*)(const std::vector<std::string>& args);  // args after the command name

struct Command {
  const char* name;
  const char* usage;  // one line, after "velmoratxt-cli "
  CommandFn run;
};

bool RegisterCommand(const Command& command);
const std::vector<Command>& Commands();

}  // namespace vm::cli

#define VELMORA_CLI_COMMAND(ident, name, usage, fn) \
  static const bool ident##_registered = ::vm::cli::RegisterCommand({name, usage, fn})
