// quorvantel-icon from the outside: the PNGs and the Windows icon file it writes, read
// back by libpng and by icoutils, and its refusals.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/floating_point_environment.h"
#include "decoded_icon.h"
#include "icon_picture.h"
#include "png_file.h"

namespace {

namespace fs = std::filesystem;

// What one shell command left behind, held together so that a failed check can show the output
// beside the status.
struct Outcome {
  // The exit status the shell handed back, or -1 when no pipe could be opened or the shell did not
  // exit normally.
  int status;
  std::string output;  // stdout and stderr together
};

// The program's command run to its end through the shell.
Outcome RunCommand(const std::string& command) {
  Outcome outcome{-1, ""};
  // The redirection comes last so that error messages travel through the same pipe as ordinary
  // output.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return outcome;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) outcome.output += buffer;
  // The loop above has read to the end of the output, so the command cannot be stuck on a full
  // pipe here. pclose gives a wait status, not an exit status, hence the macros.
  const int raw = pclose(pipe);
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return outcome;
}

// The icon's pixels as a PNG of them reads back: opaque RGBA.
std::vector<std::uint8_t> OpaqueRgba(const RgbPicture& icon) {
  std::vector<std::uint8_t> rgba;
  // Three bytes in, four out: {10, 20, 30} becomes {10, 20, 30, 255}.
  for (std::size_t i = 0; i < icon.rgb.size(); i += 3) {
    rgba.insert(rgba.end(), {icon.rgb[i], icon.rgb[i + 1], icon.rgb[i + 2], 0xFF});
  }
  return rgba;
}

// A file that cannot be opened gives an empty vector, so callers check the size before indexing.
std::vector<std::uint8_t> FileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Gives each test an empty directory and the means to run the tool on it. The tests also draw
// icons with MakeIcon in this process and compare them byte for byte with what the tool drew in
// its own, so the floating-point environment is fixed before any test body runs.
class IconTool : public ::testing::Test {
 public:
  // The process id keeps test programs running at the same time out of each other's files.
  IconTool() : directory(fs::temp_directory_path() / ("icon-tool-" + std::to_string(getpid()))) {
    fs::create_directories(directory);
    FixFloatingPointEnvironment();
  }
  // Runs after a failed ASSERT too, so the next test in this process, which uses the same path,
  // starts with an empty directory.
  ~IconTool() override { fs::remove_all(directory); }

  // The shell splits the arguments: '' in them reaches the tool as an empty argument, and a path
  // put in unquoted must hold no spaces or other characters special to the shell.
  Outcome Run(const std::string& arguments) {
    return RunCommand(std::string(QUORVANTEL_ICON_BINARY) + " " + arguments);
  }

  // Counts direct entries only, not those of subdirectories. The directory must exist, or the
  // iterator throws.
  int Entries() const {
    return static_cast<int>(std::distance(fs::directory_iterator(directory), {}));
  }

  fs::path directory;
};

TEST_F(IconTool, WritesOpaquePngsOfTheIconAtTheAskedForSizes) {
  // 1 and 1024 are the ends of the accepted range; the test of refusals tries 0 and 1025.
  const int sides[] = {1, 16, 64, 256, 1024};
  std::string arguments;
  for (int side : sides) {
    // All the sizes go into one command line, so this also checks that --png can be repeated in a
    // single run.
    arguments += " --png " + std::to_string(side) + " " +
                 (directory / (std::to_string(side) + ".png")).string();
  }
  const Outcome outcome = Run(arguments);
  ASSERT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_EQ(outcome.output, "");
  for (int side : sides) {
    const std::optional<PngPixels> image =
        ReadPngPixels(directory / (std::to_string(side) + ".png"), PngChannels::Rgba);
    ASSERT_TRUE(image) << side;
    EXPECT_EQ(image->width, side);
    EXPECT_EQ(image->height, side);
    // The pixels were asked for as RGBA, so comparing them need not reveal how the file stores
    // them; its own format is checked separately.
    EXPECT_EQ(image->fileFormat, static_cast<png_uint_32>(PNG_FORMAT_RGBA)) << side;
    EXPECT_TRUE(image->bytes == OpaqueRgba(MakeIcon(side))) << side;
  }
}

TEST_F(IconTool, WindowsIconFileHoldsSixteenToTwoHundredFiftySixAsIcoutilsReadsIt) {
  const fs::path ico = directory / "quorvantel.ico";
  ASSERT_EQ(Run("--ico " + ico.string()).status, 0);

  const Outcome listing = RunCommand("icotool -l " + ico.string());
  ASSERT_EQ(listing.status, 0) << listing.output;
  // Comparing the whole listing also fixes the order of the images and rules out a fifth.
  EXPECT_EQ(listing.output,
            "--icon --index=1 --width=16 --height=16 --bit-depth=32 --palette-size=0\n"
            "--icon --index=2 --width=32 --height=32 --bit-depth=32 --palette-size=0\n"
            "--icon --index=3 --width=48 --height=48 --bit-depth=32 --palette-size=0\n"
            "--icon --index=4 --width=256 --height=256 --bit-depth=32 --palette-size=0\n");

  // Each image, as icoutils decodes it, is the icon of its size.
  const std::vector<int> decodedSides = {16, 32, 48, 256};
  std::string why;
  const std::optional<std::vector<fs::path>> extracted =
      DecodedIconImages(ico, directory / "extracted", decodedSides, &why);
  ASSERT_TRUE(extracted) << why;
  for (std::size_t i = 0; i < decodedSides.size(); ++i) {
    const std::optional<PngPixels> image = ReadPngPixels((*extracted)[i], PngChannels::Rgba);
    ASSERT_TRUE(image) << (*extracted)[i];
    EXPECT_TRUE(image->bytes == OpaqueRgba(MakeIcon(decodedSides[i]))) << (*extracted)[i];
  }

  // The largest is kept as a PNG, the others as bitmaps: a 40-byte header first, then the
  // colours, then the transparency mask, which marks every pixel as shown (all zero), for
  // the places that draw an icon by its mask rather than its alpha.
  const std::vector<std::uint8_t> bytes = FileBytes(ico);
  // A 6-byte header and four 16-byte entries make 70 bytes, which must be there before the entries
  // are read.
  ASSERT_GE(bytes.size(), 6u + 4 * 16);
  // Reads a little-endian number whatever the machine's byte order: 28 00 00 00 in hex is 40. The
  // top byte is made unsigned before its shift, since 0x80 and above would not fit a signed int.
  // There is no bounds check, so each use needs one first.
  const auto field32 = [&](std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
  };
  const std::uint32_t sides[] = {16, 32, 48, 256};
  for (int entry = 0; entry < 4; ++entry) {
    // In an entry the image's length is at byte 8 and its offset in the file at byte 12. For entry
    // 3 these are bytes 62 and 66, the last field ending exactly at byte 70.
    const std::uint32_t length = field32(6 + entry * 16 + 8);
    const std::uint32_t offset = field32(6 + entry * 16 + 12);
    // Added as std::size_t, so that where it is 64 bits wide two large 32-bit values cannot wrap
    // round and pass. The reads below rely on this check.
    ASSERT_LE(std::size_t{offset} + length, bytes.size()) << entry;
    // Forty bytes cover both the 8-byte PNG signature and the bitmap header fields read below.
    ASSERT_GE(length, 40u) << entry;
    constexpr std::uint8_t PngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const bool isPng =
        std::equal(std::begin(PngSignature), std::end(PngSignature), bytes.begin() + offset);
    EXPECT_EQ(isPng, entry == 3) << entry;
    if (entry == 3) continue;
    const std::uint32_t side = sides[entry];
    EXPECT_EQ(field32(offset), 40u) << entry;
    EXPECT_EQ(field32(offset + 8), 2 * side) << "colour and mask rows, " << side;
    // The mask has one bit a pixel, with each row padded to a multiple of 4 bytes. For 16 that is
    // 4 bytes a row, 64 in all; for 48 it is 8 bytes a row, 384 in all.
    const std::uint32_t maskBytes = (side + 31) / 32 * 4 * side;
    // For 16 this is 40 + 1024 + 64 = 1128. Once the length is exact, the last maskBytes bytes are
    // the mask.
    ASSERT_EQ(length, 40 + side * side * 4 + maskBytes) << side;
    EXPECT_TRUE(std::all_of(bytes.begin() + offset + length - maskBytes,
                            bytes.begin() + offset + length, [](std::uint8_t b) { return b == 0; }))
        << "the mask of " << side << " hides pixels";
  }
}

TEST_F(IconTool, BuildRuleMakesTheIconOfItsSize) {
  // Made at build time by quorvantel_icon_png(64 ...).
  const std::optional<PngPixels> image =
      ReadPngPixels(QUORVANTEL_RULE_MADE_ICON, PngChannels::Rgba);
  ASSERT_TRUE(image) << QUORVANTEL_RULE_MADE_ICON;
  EXPECT_EQ(image->width, 64);
  // Equal bytes settle the height too: 64 x 64 x 4 is 16384 bytes.
  EXPECT_TRUE(image->bytes == OpaqueRgba(MakeIcon(64)));
}

TEST_F(IconTool, RefusesBadArgumentsWithStatusTwoAndWritesNothing) {
  const std::string out = (directory / "icon.png").string();
  // Some of these begin with a valid request, such as --png 16 followed by an unknown option, so
  // an early good argument must not leave a file behind when a later one is refused.
  const std::string refused[] = {
      "",
      "--png",
      "--png 16",
      "--png 0 " + out,
      "--png 1025 " + out,
      "--png -16 " + out,
      "--png 16x16 " + out,
      "--png '' " + out,
      "--png 16 ''",
      "--ico",
      "--ico " + out + " --ico " + out,
      "--x11-source",
      "--png 16 " + out + " --size 3",
      out,
  };
  for (const std::string& arguments : refused) {
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.status, 2) << arguments;
    EXPECT_NE(outcome.output.find("quorvantel-icon: "), std::string::npos) << arguments;
    EXPECT_NE(outcome.output.find("usage: "), std::string::npos) << arguments;
    // The directory is shared by all the cases, so a file left by one fails the later ones as
    // well.
    EXPECT_EQ(Entries(), 0) << arguments;
  }
}

TEST_F(IconTool, AFileItCannotWriteTakesTheOthersWithIt) {
  const std::string written = (directory / "16.png").string();
  // Two ways to be unwritable: a parent directory that does not exist, and a path that is already
  // a directory.
  for (const std::string& unwritable :
       {std::string("/nonexistent-directory/icon.png"), directory.string()}) {
    // The unwritable file is named last, after two that could be written.
    const Outcome outcome = Run("--png 16 " + written + " --ico " + (directory / "q.ico").string() +
                                " --png 32 " + unwritable);
    EXPECT_EQ(outcome.status, 2) << unwritable;
    EXPECT_NE(outcome.output.find("cannot write \"" + unwritable + "\""), std::string::npos)
        << outcome.output;
    // Neither 16.png nor q.ico may remain, yet the directory, itself the second unwritable path,
    // must survive for Entries to read it.
    EXPECT_EQ(Entries(), 0) << unwritable;
  }
}

}  // namespace
