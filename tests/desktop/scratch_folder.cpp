/*
 * Makes a uniquely named folder under /tmp and removes its whole tree on destruction, keeping or
 * printing the system's reason for a failure.
 */
#include "scratch_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

ScratchFolder::ScratchFolder(const std::string& prefix) {
  const std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable, zero-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data())) {
    path_ = name.data();
  } else {
    why_ = "cannot make a scratch folder " + pattern + ": " + std::strerror(errno);
  }
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  std::error_code failed;
  std::filesystem::remove_all(path_, failed);
  // Said, not hidden: whatever stays is left behind in /tmp.
  if (failed) {
    std::fprintf(stderr, "cannot remove the scratch folder %s: %s\n", path_.c_str(),
                 failed.message().c_str());
  }
}
