#include "running_program.h"

#include <stdexcept>

#include "private_desktop.h"

RunningProgram::RunningProgram(const DesktopProbe& probe)
    : RunningProgram(probe, PrivateDesktop::DisplayName()) {}

RunningProgram::RunningProgram(const DesktopProbe& probe, const std::string& displayName,
                               std::vector<std::string> launcher,
                               const std::map<std::string, std::optional<std::string>>& environment)
    : probe_(probe) {
  // A case begins on a screen where nothing else shows (a box of the window manager's own,
  // the window of a program that has not yet gone): such a window fails the case with its
  // name here, where it would otherwise fail as pixels that differ.
  std::string why;
  if (!probe_.WaitUntilNoOtherClientsWindows(&why)) throw std::runtime_error(why);
  launcher.emplace_back(QUORVANTEL_BINARY);
  std::map<std::string, std::optional<std::string>> variables{{"DISPLAY", displayName},
                                                              {"DESKTOP_STARTUP_ID", std::nullopt}};
  for (const auto& [name, value] : environment) variables[name] = value;
  process_ = std::make_unique<ChildProcess>(ChildOptions{launcher, variables, -1});
}

bool RunningProgram::WaitUntilShown(std::string* why) {
  const bool shown = probe_.WaitFor([&] {
    if (process_->WaitForExit(std::chrono::milliseconds(0))) return true;
    const std::optional<WindowId> client = probe_.ClientWindowOf(process_->pid());
    if (!client || !probe_.IsShowing(*client)) return false;
    window_ = *client;
    return true;
  });
  if (std::optional<int> status = process_->WaitForExit(std::chrono::milliseconds(0))) {
    *why = "the program ended with status " + std::to_string(*status) + " before showing:\n" +
           process_->Stderr();
    return false;
  }
  if (!shown) *why = "no window of the program came up; its stderr:\n" + process_->Stderr();
  return shown;
}

bool RunningProgram::WaitUntilFocused() {
  return probe_.WaitFor([&] { return probe_.FocusedWindow() == window_; });
}

bool RunningProgram::WaitUntilSettled() {
  // The program asks for the focus after it has moved the window.
  return WaitUntilFocused() && probe_.RoundTripThroughWindowManager();
}

std::optional<int> RunToEnd(const std::vector<std::string>& arguments, std::string* errors) {
  ChildProcess helper(ChildOptions{arguments, {{"DISPLAY", PrivateDesktop::DisplayName()}}, -1});
  const std::optional<int> status = helper.WaitForExit(Patience);
  *errors = helper.Stderr();
  return status;
}
