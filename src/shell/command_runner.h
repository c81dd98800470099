// Running a helper program of the desktop (xdg-user-dir, update-desktop-database, gio) with
// its arguments as a list: nothing ever goes through a shell. Texts are GB18030; they are
// handed to the system as UTF-8.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vm {

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  // Runs argv[0] (looked up on PATH) with the other items as its arguments and waits for it.
  // Returns what it wrote to its standard output when it ran and exited with 0; nothing when
  // it is not installed, failed or did not finish in time.
  virtual std::optional<std::string> Run(const std::vector<std::string>& argv) = 0;
};

class SystemCommandRunner final : public CommandRunner {
 public:
  // `timeoutMs`: a helper still running after this long is ended and counts as failed.
  explicit SystemCommandRunner(int timeoutMs = 10000) : timeoutMs_(timeoutMs) {}
  std::optional<std::string> Run(const std::vector<std::string>& argv) override;

 private:
  int timeoutMs_;
};

}  // namespace vm
