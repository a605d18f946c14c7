#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

std::vector<std::string> ChildEnvironment(
    const std::map<std::string, std::optional<std::string>>& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry) {
    const std::string variable(*entry);
    const std::string name = variable.substr(0, variable.find('='));
    if (!changes.contains(name)) result.push_back(variable);
  }
  for (const auto& [name, value] : changes) {
    if (value) result.push_back(name + "=" + *value);
  }
  return result;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const ChildOptions& options) {
  char path[] = "/tmp/window-tests-stderr-XXXXXX";
  stderrFile_ = mkostemp(path, O_CLOEXEC);
  if (stderrFile_ < 0) throw std::runtime_error("cannot create a file for the child's stderr");
  unlink(path);

  // Everything the child needs is prepared before the fork.
  std::vector<std::string> arguments = options.arguments;
  std::vector<std::string> environment = ChildEnvironment(options.environment);
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> envp = Pointers(environment);
  const pid_t parent = getpid();

  pid_ = fork();
  if (pid_ < 0) {
    close(stderrFile_);
    throw std::runtime_error("cannot fork");
  }
  if (pid_ == 0) {
    // The child goes when the test binary goes, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    // The program starts as from a desktop, whatever the test binary was started with (a
    // shell runs background jobs with SIGINT ignored, nohup ignores SIGHUP, and some
    // launchers ignore SIGPIPE).
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int ending : {SIGINT, SIGHUP, SIGTERM, SIGPIPE}) signal(ending, SIG_DFL);
    dup2(stderrFile_, STDERR_FILENO);
    if (options.discardStdout) {
      const int nowhere = open("/dev/null", O_WRONLY);
      if (nowhere >= 0) dup2(nowhere, STDOUT_FILENO);
    }
    if (options.passAsDescriptor3 == 3) {
      fcntl(3, F_SETFD, 0);
    } else if (options.passAsDescriptor3 >= 0) {
      dup2(options.passAsDescriptor3, 3);
    }
    if (arguments[0].find('/') == std::string::npos) {
      environ = envp.data();
      execvp(argv[0], argv.data());
    } else {
      execve(argv[0], argv.data(), envp.data());
    }
    std::fprintf(stderr, "cannot run %s\n", argv[0]);
    _exit(127);
  }
}

ChildProcess::~ChildProcess() {
  Stop();
  close(stderrFile_);
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!status_) {
    int raw = 0;
    const pid_t ended = waitpid(pid_, &raw, WNOHANG);
    if (ended == pid_) {
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      if (WIFSIGNALED(raw)) endingSignal_ = WTERMSIG(raw);
      break;
    }
    if (ended < 0 || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

void ChildProcess::Stop() {
  if (pid_ <= 0 || WaitForExit(std::chrono::milliseconds(0))) return;
  // A polite end first, so that an X server removes its socket and lock file.
  kill(pid_, SIGTERM);
  if (WaitForExit(std::chrono::seconds(10))) return;
  kill(pid_, SIGKILL);
  WaitForExit(std::chrono::seconds(10));
}

std::string ChildProcess::Stderr() const {
  std::string text;
  char buffer[4096];
  for (off_t offset = 0;;) {
    const ssize_t length = pread(stderrFile_, buffer, sizeof buffer, offset);
    if (length <= 0) break;
    text.append(buffer, static_cast<std::size_t>(length));
    offset += length;
  }
  return text;
}

std::vector<SharedMemorySegment> SharedMemoryCreatedBy(pid_t creator) {
  // After a header line, one line per segment: key, shmid, perms, size, cpid, ...
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  std::getline(table, line);
  std::vector<SharedMemorySegment> segments;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    long key = 0;
    int id = 0;
    std::string perms;
    unsigned long size = 0;
    pid_t createdBy = 0;
    if (!(fields >> key >> id >> perms >> size >> createdBy) || createdBy != creator) continue;
    // The permissions are octal; the kernel shows the removal mark (SHM_DEST) among them.
    constexpr unsigned long RemovalMark = 01000;
    const bool marked = (std::stoul(perms, nullptr, 8) & RemovalMark) != 0;
    segments.push_back({id, marked});
  }
  return segments;
}
