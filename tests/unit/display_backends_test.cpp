// The start-up's choice of display: the backends are tried in the table's order, the first
// that opens is used, and when none opens the reasons say which backend failed how.
#include "platform/portable/display_backends.h"

#include <gtest/gtest.h>

#include "platform/portable/display/memory/memory_backend.h"

namespace {

using platform::display::DisplayBackend;
using platform::display::DisplayBackendEntry;
using platform::display::OpenFirstDisplayBackend;

int opened = 0;

std::unique_ptr<DisplayBackend> OpensMemory(std::string*) {
  ++opened;
  return std::make_unique<platform::display::MemoryBackend>();
}
std::unique_ptr<DisplayBackend> NoServer(std::string* error) {
  *error = "cannot open display :150";
  return nullptr;
}
std::unique_ptr<DisplayBackend> NoCompositor(std::string* error) {
  *error = "no compositor";
  return nullptr;
}

struct Case {
  const char* name;
  std::vector<DisplayBackendEntry> table;
  bool opens;
  int openedAfter;  // how many backends that open were opened
  std::string reasons;
};

TEST(DisplayBackends, TheFirstThatOpensIsUsedAndOtherwiseEveryReasonIsGiven) {
  const Case cases[] = {
      {"the only one opens", {{"memory", OpensMemory}}, true, 1, ""},
      {"a failure before one that opens",
       {{"x11", NoServer}, {"memory", OpensMemory}},
       true,
       1,
       ""},
      {"the first that opens stops the search",
       {{"memory", OpensMemory}, {"memory", OpensMemory}},
       true,
       1,
       ""},
      {"the only one fails: its own reason, unchanged",
       {{"x11", NoServer}},
       false,
       0,
       "cannot open display :150"},
      {"all fail: each reason after its name",
       {{"wayland", NoCompositor}, {"x11", NoServer}},
       false,
       0,
       "wayland: no compositor; x11: cannot open display :150"},
      {"an empty table: the build has no display", {}, false, 0, "built without a display backend"},
  };
  for (const Case& c : cases) {
    opened = 0;
    std::string reasons = "left from before";
    std::unique_ptr<DisplayBackend> backend = OpenFirstDisplayBackend(c.table, &reasons);
    EXPECT_EQ(backend != nullptr, c.opens) << c.name;
    EXPECT_EQ(opened, c.openedAfter) << c.name;
    EXPECT_EQ(reasons, c.reasons) << c.name;
  }
}

// The table holds the backends the build was configured with, and no others.
TEST(DisplayBackends, TheStartUpTriesTheBackendsOfTheBuild) {
  std::vector<std::string> names;
  for (const DisplayBackendEntry& entry : platform::display::DisplayBackends()) {
    names.emplace_back(entry.name);
  }
  std::vector<std::string> built;
  // A compositor first, X11 (XWayland among them) after it.
#if QUORVANTEL_HAS_WAYLAND
  built.emplace_back("wayland");
#endif
#if QUORVANTEL_HAS_X11
  built.emplace_back("x11");
#endif
  EXPECT_EQ(names, built);
}

}  // namespace
