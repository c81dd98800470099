// Runs velmoratxt-cli as a user's script would, for the tests of its commands.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/file_system.h"

namespace vm::test {

struct CliRun {
  int status = -1;
  std::string out;  // raw bytes
  std::string err;  // UTF-8
};

// `text` as one word of a POSIX shell, whatever it holds (a "'" included).
inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Arguments are UTF-8, as on a terminal; each is quoted for the shell. `scratchDir` takes the
// captured standard error.
inline CliRun RunCli(const std::vector<std::string>& args, const std::string& scratchDir) {
  std::string cmd = ShellQuote(VELMORA_CLI_PATH);
  for (const auto& a : args) cmd += " " + ShellQuote(a);
  std::string errFile = scratchDir + "/stderr.txt";
  cmd += " 2>" + ShellQuote(errFile);
  CliRun run;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return run;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
  int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.err = ReadFileBytes(errFile).value_or("");
  return run;
}

}  // namespace vm::test
