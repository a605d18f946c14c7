// The package under test: the program installed from it, named by the environment, and
// the tree the package was unpacked into around it. scripts/check-package.sh unpacks the
// .deb and names the program; without it the tests of the package are skipped.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

// The variable that names the installed program, ROOT/usr/bin/quorvantel.
constexpr const char* InstalledProgramVariable = "QUORVANTEL_INSTALLED_PROGRAM";

// The installed program; none when the variable is unset or empty.
std::optional<std::filesystem::path> InstalledProgram();

// Every test of the package: skipped without one, and given the root it was unpacked into.
class UnpackedPackage : public testing::Test {
 protected:
  void SetUp() override;
  // A file of the package, by its path in the package (usr/share/..., no leading slash).
  std::filesystem::path Installed(const std::string& pathInPackage) const;

  std::filesystem::path root_;
};
