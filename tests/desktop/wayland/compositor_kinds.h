// The kinds of compositor the tests start, a file each (sway_compositor.cpp,
// kwin_compositor.cpp, nested_compositor.cpp), and what they share, in compositor.cpp.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "child_process.h"
#include "compositor.h"

namespace compositor_kinds {

using Environment = std::map<std::string, std::optional<std::string>>;

// The environment of a compositor with `folder` as its runtime folder and home.
Environment CompositorEnvironment(const std::string& folder, const Environment& extra);

// Whether something accepts connections on the Unix socket at `path`.
bool Answers(const std::string& path);

// The first file in `folder` whose name starts with `prefix` and does not end in
// `notEnding` (a lock file, say); empty if there is none yet.
std::string FileStartingWith(const std::string& folder, const std::string& prefix,
                             const std::string& notEnding = "");

// A session bus of the compositor's own, its socket in the runtime folder; its address in
// *address.
std::unique_ptr<ChildProcess> StartSessionBus(const std::string& folder, std::string* address,
                                              std::string* why);

// A compositor of the kind `Kind`, made of `arguments` and started; none, with the reason in
// *why, if it did not come up.
template <typename Kind, typename... Arguments>
std::unique_ptr<Compositor> Started(std::string* why, Arguments&&... arguments) {
  auto compositor = std::make_unique<Kind>(std::forward<Arguments>(arguments)...);
  if (compositor->Start(why)) return compositor;
  return nullptr;
}

// Each kind started, once clients can connect to it; none, with the reason in *why, if it
// did not come up.
std::unique_ptr<Compositor> StartSway(std::string* why);
std::unique_ptr<Compositor> StartKWin(std::string* why);
// mutter nested, or weston on its X11 backend with its output at `scale`.
std::unique_ptr<Compositor> StartNested(const std::string& name, int scale, std::string* why);

}  // namespace compositor_kinds
