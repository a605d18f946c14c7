#include "platform/windows/failure_report.h"

#include <windows.h>

#include <string>

#include "platform/api/dialog_toolkit.h"
#include "platform/report/failure_line.h"

namespace platform::windows {
namespace {

constexpr const char* BoxCaption = "Quorvantel";
constexpr int FailureStatus = 1;

}  // namespace

int ReportWindowCreationFailure() {
  const std::string& reason = LastWindowCreationError();
  WriteFailureLine(reason);
  const std::string text = "Quorvantel could not open its window:\n" + reason;
  // With no window of its own there is no owner; the box is brought to the front so that it
  // is not hidden behind whatever started the program.
  MessageBoxA(nullptr, text.c_str(), BoxCaption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  return FailureStatus;
}

}  // namespace platform::windows
