#include "platform/portable/core/termination_request.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>

#include "platform/api/windowing.h"
#include "platform/portable/core/window_table.h"

namespace platform {
namespace {

constexpr int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read by the pump; the first signal is the one that counts.
volatile std::sig_atomic_t requestedSignal = 0;

void NoteEndingSignal(int signal) {
  if (requestedSignal == 0) requestedSignal = signal;
}

}  // namespace

void InstallTerminationHandlers() {
  // A write to a connection whose other end has closed (the display server's, when the
  // server goes) then fails with EPIPE, and the display reports the lost connection in its
  // one line, instead of SIGPIPE ending the process without a word.
  struct sigaction ignoring {};
  ignoring.sa_handler = SIG_IGN;
  sigemptyset(&ignoring.sa_mask);
  sigaction(SIGPIPE, &ignoring, nullptr);
  for (int signal : EndingSignals) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    struct sigaction noting {};
    noting.sa_handler = NoteEndingSignal;
    sigemptyset(&noting.sa_mask);
    // Calls the signal interrupts carry on, so no read or wait needs to expect it.
    noting.sa_flags = SA_RESTART;
    sigaction(signal, &noting, nullptr);
  }
}

void EndByTerminationSignal() {
  const int signal = requestedSignal;
  if (signal == 0) return;
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  // Not reached: the default action of each of the signals ends the process.
  _exit(128 + signal);
}

}  // namespace platform

namespace platform::core {

void HonourTerminationRequest() {
  if (requestedSignal == 0) return;
  // Each destruction takes the window out of the table, so the search ends.
  while (const WindowRecord* top = FindFirstWindow(
             [](const WindowRecord& record) { return record.parent == 0 && !record.destroying; })) {
    DestroyWindow(top->handle);
  }
}

}  // namespace platform::core
