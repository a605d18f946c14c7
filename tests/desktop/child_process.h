// A program started by a test, with its stderr captured. Whatever happens to the test,
// the process does not outlive the object (nor the test binary).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ChildOptions {
  std::vector<std::string> arguments;  // the program first; looked up in PATH without a '/'
  // Variables to set (a value) or remove (none) in the inherited environment.
  std::map<std::string, std::optional<std::string>> environment;
  // A descriptor of the test's that the child gets as descriptor 3.
  int passAsDescriptor3 = -1;
  // For the desktop's own programs, whose chatter has no place in the test output.
  bool discardStdout = false;
};

class ChildProcess {
 public:
  explicit ChildProcess(const ChildOptions& options);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }

  // The exit status once the process has ended, waiting up to `timeout`; a process killed
  // by a signal counts as 128 + the signal. None while it is still running.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  // The signal that ended the process; none while it runs or if it exited by itself.
  std::optional<int> EndingSignal() const { return endingSignal_; }

  // Asks the process to end (SIGTERM), and kills it if it has not ended within a while.
  void Stop();

  // Everything the process has written to stderr so far.
  std::string Stderr() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::optional<int> endingSignal_;
  // An unlinked file, so that nothing is left behind however the test ends.
  int stderrFile_ = -1;
};

// A System V shared-memory segment that a process created and that still exists.
struct SharedMemorySegment {
  int id = 0;
  // Marked for removal: it goes as soon as the last process attached to it lets go, so no
  // end of its creator can leave it behind.
  bool markedForRemoval = false;
};

// The segments the process `creator` made that still exist, from /proc/sysvipc/shm.
std::vector<SharedMemorySegment> SharedMemoryCreatedBy(pid_t creator);
