// Whether a window manager runs is read from its own window: the root's
// _NET_SUPPORTING_WM_CHECK must name a window whose own _NET_SUPPORTING_WM_CHECK names
// itself. A window manager that has gone away leaves the root's property behind, naming a
// window that is gone or, its id taken again, any other client's window.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "in_process_backend.h"
#include "other_client.h"
#include "private_desktop.h"

namespace {

constexpr const char* Check = "_NET_SUPPORTING_WM_CHECK";

struct RootCheck {
  const char* name;
  // Sets the root's property (and the named window's) with the test's own client, on a
  // server where no window manager runs.
  void (*prepare)(OtherClient& client, WindowId root);
  bool windowManagerRunning;
};

void PrintTo(const RootCheck& check, std::ostream* out) {
  *out << check.name;
}

class WindowManagerCheck : public testing::TestWithParam<RootCheck> {};

TEST_P(WindowManagerCheck, TakesOnlyASelfReferenceForARunningWindowManager) {
  std::string why;
  std::unique_ptr<Desktop> bare = Desktop::StartBare(Desktop::DefaultScreen, &why);
  ASSERT_TRUE(bare) << why;
  OtherClient client(bare->DisplayName());
  DesktopProbe probe(bare->DisplayName());
  GetParam().prepare(client, probe.root());

  const std::optional<bool> running = X11BackendSeesAWindowManager(bare->DisplayName(), &why);
  ASSERT_TRUE(running.has_value()) << why;
  EXPECT_EQ(*running, GetParam().windowManagerRunning);
}

INSTANTIATE_TEST_SUITE_P(
    Root, WindowManagerCheck,
    testing::Values(RootCheck{"NoProperty", [](OtherClient&, WindowId) {}, false},
                    RootCheck{"NamesAWindowThatIsGone",
                              [](OtherClient& client, WindowId root) {
                                const WindowId gone = client.CreateHiddenWindow();
                                client.DestroyWindow(gone);
                                client.SetWindowProperty(root, Check, gone);
                              },
                              false},
                    RootCheck{"NamesAWindowWithoutTheProperty",
                              [](OtherClient& client, WindowId root) {
                                client.SetWindowProperty(root, Check, client.CreateHiddenWindow());
                              },
                              false},
                    RootCheck{"NamesAWindowThatNamesAnother",
                              [](OtherClient& client, WindowId root) {
                                const WindowId named = client.CreateHiddenWindow();
                                client.SetWindowProperty(root, Check, named);
                                client.SetWindowProperty(named, Check, client.CreateHiddenWindow());
                              },
                              false},
                    RootCheck{"NamesAWindowThatNamesTheRoot",
                              [](OtherClient& client, WindowId root) {
                                const WindowId named = client.CreateHiddenWindow();
                                client.SetWindowProperty(root, Check, named);
                                client.SetWindowProperty(named, Check, root);
                              },
                              false},
                    RootCheck{"NamesAWindowThatNamesItself",
                              [](OtherClient& client, WindowId root) {
                                const WindowId named = client.CreateHiddenWindow();
                                client.SetWindowProperty(root, Check, named);
                                client.SetWindowProperty(named, Check, named);
                              },
                              true}),
    [](const testing::TestParamInfo<RootCheck>& info) { return std::string(info.param.name); });

}  // namespace
