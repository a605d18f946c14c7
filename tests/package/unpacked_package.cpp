/*
 * Finds the unpacked package from the environment variable that names its program, and works out
 * the root from which tests reach the other files.
 */
#include "unpacked_package.h"

#include <cstdlib>

namespace {

// Where the package puts the program, below the root it is unpacked into.
const std::filesystem::path ProgramInPackage = "usr/bin/quorvantel";

}  // namespace

std::optional<std::filesystem::path> InstalledProgram() {
  const char* program = std::getenv(InstalledProgramVariable);
  if (!program || !*program) return std::nullopt;
  return std::filesystem::path(program);
}

void UnpackedPackage::SetUp() {
  const std::optional<std::filesystem::path> program = InstalledProgram();
  if (!program) {
    GTEST_SKIP() << InstalledProgramVariable
                 << " is not set: there is no unpacked package to check "
                    "(scripts/check-package.sh builds one and sets it)";
  }
  // ROOT/usr/bin/quorvantel: the root is three levels up.
  ASSERT_TRUE(program->is_absolute()) << InstalledProgramVariable << " must be an absolute path";
  // relative_path drops the leading slash, so a package unpacked at / passes too. A failure here
  // keeps the test body from running.
  ASSERT_TRUE(program->relative_path().string().ends_with(ProgramInPackage.string()))
      << *program << " is not " << ProgramInPackage << " below an unpacked package";
  // /tmp/p/usr/bin/quorvantel gives /tmp/p.
  root_ = program->parent_path().parent_path().parent_path();
}

// A leading slash in pathInPackage would discard root_ and name the machine's own file.
std::filesystem::path UnpackedPackage::Installed(const std::string& pathInPackage) const {
  return root_ / pathInPackage;
}
