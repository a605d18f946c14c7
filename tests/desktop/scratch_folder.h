// A folder of a test's own in /tmp, for the files it and the programs it starts write:
// made under a name nobody else has, and removed with everything in it when the object
// goes, however the test ends.
#pragma once

#include <filesystem>
#include <string>

class ScratchFolder {
 public:
  // Makes /tmp/<prefix>-XXXXXX. If it cannot be made, the folder is not Made() and Why()
  // says why.
  explicit ScratchFolder(const std::string& prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool Made() const { return !path_.empty(); }
  // Why the folder could not be made, naming it and the system's reason.
  const std::string& Why() const { return why_; }
  const std::filesystem::path& path() const { return path_; }
  // The path of `name` inside the folder.
  std::string PathOf(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
  std::string why_;
};
