/*
 * Starts a command with its stdout and stderr on two pipes and gathers both until each has ended
 * or the deadline passes. The two are polled together, since a tool blocked on a full pipe that
 * nobody reads would never finish. The child is reaped in either case, and only then does its
 * status become the result or a reason in *why.
 */
#include "command_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// The tools read one file of a few megabytes; a minute is for a machine under load.
constexpr std::chrono::minutes Patience{1};

// False once the stream is done, by its end or a real error. An interrupted read counts as more to
// come, so the caller keeps the descriptor open.
bool ReadSome(int descriptor, std::string& into) {
  char buffer[65536];
  const ssize_t count = read(descriptor, buffer, sizeof buffer);
  if (count > 0) into.append(buffer, static_cast<size_t>(count));
  return count > 0 || (count < 0 && errno == EINTR);
}

}  // namespace

std::optional<CommandOutput> RunForOutput(const std::vector<std::string>& arguments,
                                          std::string* why) {
  int output[2];
  int errors[2];
  if (pipe2(output, O_CLOEXEC) != 0) {
    *why = "cannot make a pipe";
    return std::nullopt;
  }
  if (pipe2(errors, O_CLOEXEC) != 0) {
    close(output[0]);
    close(output[1]);
    *why = "cannot make a pipe";
    return std::nullopt;
  }
  std::vector<std::string> strings = arguments;
  std::vector<char*> argv;
  for (std::string& text : strings) argv.push_back(text.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    dup2(output[1], STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // The parent's copies of the write ends have to go: while one is open, the read ends never
  // report the end of the stream.
  close(output[1]);
  close(errors[1]);
  if (child < 0) {
    close(output[0]);
    close(errors[0]);
    *why = "cannot fork";
    return std::nullopt;
  }

  CommandOutput result;
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  pollfd streams[2] = {{output[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
  std::string* into[2] = {&result.output, &result.errors};
  int open = 2;
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    if (poll(streams, 2, 1000) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || !(streams[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      if (!ReadSome(streams[i].fd, *into[i])) {
        close(streams[i].fd);
        // poll passes over a negative descriptor, so a finished stream can keep its slot beside
        // the other.
        streams[i].fd = -1;
        --open;
      }
    }
  }
  const bool ended = open == 0;
  for (pollfd& stream : streams) {
    if (stream.fd >= 0) close(stream.fd);
  }
  if (!ended) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!ended) {
    *why = arguments[0] + " had not ended within a minute";
    return std::nullopt;
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The child's own exit status when execvp fails.
  if (result.status == 127 && result.output.empty()) {
    *why = "cannot run " + arguments[0];
    return std::nullopt;
  }
  return result;
}
