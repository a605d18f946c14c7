// Ending the program cleanly when a signal asks it to (SIGTERM, SIGINT, SIGHUP). The
// signal handler only notes the signal; the message pump then destroys the top-level
// windows (their handlers hear WM_DESTROY as on any close), so that the modal run returns
// and the platform is shut down as usual; last, the process ends by the same signal, so
// that whoever sent it sees the program end as it asked.
#pragma once

namespace platform {

// Installs the handlers, once at start-up. A signal the process was started with ignored
// (as nohup does for SIGHUP) stays ignored. SIGPIPE is ignored for the whole run, so that
// a connection lost while it is written to ends the program as any lost connection does.
void InstallTerminationHandlers();

// Ends the process by the signal that asked it to end, with the signal's default action.
// Returns only if no signal has asked.
void EndByTerminationSignal();

}  // namespace platform

namespace platform::core {

// Called by the message pump: once a signal has asked the program to end, destroys every
// top-level window that is still there.
void HonourTerminationRequest();

}  // namespace platform::core
