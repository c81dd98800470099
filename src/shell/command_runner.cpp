/*
 * Runs a helper program through posix_spawnp with its arguments turned from GB18030 into UTF-8.
 * Its standard input and error are /dev/null and its standard output comes back through a pipe.
 * The output is read until end of file or until the deadline passes; on timeout the child is
 * killed. The child is always reaped, and its output is returned, turned back into GB18030, only
 * when it exited normally with status 0.
 */
#include "shell/command_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "core/encoding.h"

extern char** environ;

namespace vm {

std::optional<std::string> SystemCommandRunner::Run(const std::vector<std::string>& argv) {
  if (argv.empty()) return std::nullopt;
  std::vector<std::string> utf8;
  for (const std::string& arg : argv) utf8.push_back(GbToUtf8(arg));
  std::vector<char*> args;
  // The pointers point into the strings held by `utf8`, which must not change until the spawn is
  // done.
  for (std::string& arg : utf8) args.push_back(arg.data());
  args.push_back(nullptr);

  int out[2];
  // O_CLOEXEC keeps both pipe ends out of other children; the dup2 onto fd 1 gives the child a
  // descriptor without that flag.
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  // The parent's write end is already closed, so read returns 0 once the child closes its standard
  // output.
  if (spawned != 0) {
    ::close(out[0]);
    return std::nullopt;
  }

  std::string output;
  bool timedOut = false;
  // The deadline is fixed once; each poll waits only for the time still left.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
  char buf[4096];
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // A poll error other than EINTR ends the reading without counting as a timeout, so the child
    // is not killed.
    if (ready <= 0) {
      timedOut = ready == 0;
      break;
    }
    ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output.append(buf, static_cast<size_t>(n));
  }
  ::close(out[0]);
  // SIGKILL is sent only on timeout; waitpid then reaps the child in every case, retrying when
  // interrupted by a signal.
  if (timedOut) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return Utf8ToGb(output);
}

}  // namespace vm
