// The X server and window manager that every window test runs on: a virtual screen of
// its own, never the user's display, with a real window manager drawing frames.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "child_process.h"

class PrivateDesktop : public testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

  // The display name of the running server, such as ":5".
  static const std::string& DisplayName();

 private:
  void StartServer();
  void StartWindowManager();

  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> windowManager_;
};
