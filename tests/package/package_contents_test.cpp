// The package holds every file a desktop needs, and the pictures in it are the project's
// own: the icons as the icon tool draws them, and frames as the build's frame tool draws them.
#include <filesystem>
#include <string>
#include <vector>

#include "tool_picture.h"
#include "unpacked_package.h"

namespace {

// The menu entry, the metainfo file and the icons all carry this name. The test of the installed
// program spells out the menu entry's path itself, so a new name has to be changed there too.
const std::string ApplicationId = "org.quorvantel.Quorvantel";
// Used both for the list of files that must be present and for the comparison of their pictures,
// so a size added here gets both checks.
const std::vector<int> IconSizes{16, 32, 48, 64, 128, 256};

// For 48 this is usr/share/icons/hicolor/48x48/apps/org.quorvantel.Quorvantel.png, with no leading
// slash, as Installed needs.
std::string IconInPackage(int size) {
  const std::string side = std::to_string(size);
  return "usr/share/icons/hicolor/" + side + "x" + side + "/apps/" + ApplicationId + ".png";
}

struct ExpectedFile {
  std::string path;  // in the package
  bool executable;
};

std::vector<ExpectedFile> ExpectedFiles() {
  std::vector<ExpectedFile> files{
      {"usr/bin/quorvantel", true},
      {"usr/bin/quorvantel-frame", true},
      {"usr/share/applications/" + ApplicationId + ".desktop", false},
      {"usr/share/metainfo/" + ApplicationId + ".metainfo.xml", false},
      {"usr/share/man/man1/quorvantel.1.gz", false},
      {"usr/share/man/man1/quorvantel-frame.1.gz", false},
      {"usr/share/doc/quorvantel/copyright", false},
  };
  for (int size : IconSizes) files.push_back({IconInPackage(size), false});
  return files;
}

using PackageContents = UnpackedPackage;

TEST_F(PackageContents, HoldsEveryFileOfTheProgram) {
  for (const ExpectedFile& expected : ExpectedFiles()) {
    const std::filesystem::path file = Installed(expected.path);
    // With an error code a missing file is just a false answer, not an exception, so the loop goes
    // on and reports every missing file in one run.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
      ADD_FAILURE() << "the package has no file " << expected.path;
      continue;
    }
    const auto permissions = std::filesystem::status(file).permissions();
    // The bit for other users is the one looked at: a program only its owner could run fails, and
    // so does a data file marked executable for everyone.
    const bool executable =
        (permissions & std::filesystem::perms::others_exec) != std::filesystem::perms::none;
    EXPECT_EQ(executable, expected.executable) << expected.path;
  }
}

TEST_F(PackageContents, IconsAreTheIconToolsPictureAtEachSize) {
  for (int size : IconSizes) {
    SCOPED_TRACE(IconInPackage(size));
    std::string why;
    // ToolPicture adds the output path as the last argument, which completes --png SIZE FILE.
    const std::optional<RgbImage> drawn =
        ToolPicture({QUORVANTEL_ICON_BINARY, "--png", std::to_string(size)}, &why);
    ASSERT_TRUE(drawn) << why;
    const std::optional<RgbImage> installed = ReadPng(Installed(IconInPackage(size)));
    ASSERT_TRUE(installed) << "not a PNG file the test can read";
    EXPECT_EQ(ImageDifferences(*installed, *drawn), "");
  }
}

TEST_F(PackageContents, InstalledFrameToolDrawsTheBuildsFrames) {
  for (const std::string offset : {"0", "60"}) {
    SCOPED_TRACE("offset " + offset);
    std::string why;
    // Here too the output path is added, after the offset. The build's tool sets the expected
    // picture, and the installed one must match it with the same argument.
    const std::optional<RgbImage> expected = ToolPicture({QUORVANTEL_FRAME_BINARY, offset}, &why);
    ASSERT_TRUE(expected) << why;
    const std::optional<RgbImage> installed =
        ToolPicture({Installed("usr/bin/quorvantel-frame").string(), offset}, &why);
    ASSERT_TRUE(installed) << why;
    EXPECT_EQ(ImageDifferences(*installed, *expected), "");
  }
}

}  // namespace
