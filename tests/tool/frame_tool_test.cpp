// quorvantel-frame from the outside: the picture it writes, the animation's cycle as a
// GIF read back with giflib against the program's own ticks, the scale, and its refusals.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "animation/split_animation.h"
#include "platform/portable/clock/virtual_clock.h"
#include "png_file.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string stderrText;
};

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes a pixel, row after row
  bool operator==(const Pixels&) const = default;
};

// A GIF as a viewer shows it: each frame composed over the frames before it, with how long
// it stays, and whether the file asks to loop for ever.
struct ShownGif {
  std::vector<Pixels> frames;
  std::vector<int> delays;  // hundredths of a second
  bool loopsForEver = false;
  std::string problem;  // what kept the file from being shown, if anything
};

// The NETSCAPE2.0 application extension with a loop count of 0, among a frame's blocks.
bool AsksToLoopForEver(const SavedImage& image) {
  for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
    const ExtensionBlock& name = image.ExtensionBlocks[i];
    const ExtensionBlock& data = image.ExtensionBlocks[i + 1];
    if (name.Function == APPLICATION_EXT_FUNC_CODE && name.ByteCount == 11 &&
        std::memcmp(name.Bytes, "NETSCAPE2.0", 11) == 0 &&
        data.Function == CONTINUE_EXT_FUNC_CODE && data.ByteCount == 3 && data.Bytes[0] == 1) {
      return data.Bytes[1] == 0 && data.Bytes[2] == 0;
    }
  }
  return false;
}

ShownGif ShowGif(const fs::path& path) {
  ShownGif shown;
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  if (!gif) {
    shown.problem = std::string("cannot open: ") + GifErrorString(code);
    return shown;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    shown.problem = std::string("cannot read: ") + GifErrorString(gif->Error);
  }
  Pixels canvas{
      gif->SWidth, gif->SHeight,
      std::vector<std::uint8_t>(static_cast<std::size_t>(gif->SWidth) * gif->SHeight * 3)};
  for (int i = 0; shown.problem.empty() && i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& at = image.ImageDesc;
    GraphicsControlBlock control{};
    const ColorMapObject* colours = at.ColorMap ? at.ColorMap : gif->SColorMap;
    if (DGifSavedExtensionToGCB(gif, i, &control) != GIF_OK) {
      shown.problem = "frame " + std::to_string(i) + " has no delay";
    } else if (!colours || at.Interlace) {
      shown.problem = "frame " + std::to_string(i) + " has no colours or is interlaced";
    } else if (i == 0 &&
               (at.Left || at.Top || at.Width != gif->SWidth || at.Height != gif->SHeight)) {
      shown.problem = "the first frame does not cover the picture";
    } else if (control.DisposalMode != DISPOSAL_UNSPECIFIED &&
               control.DisposalMode != DISPOSE_DO_NOT) {
      // Each frame is laid over the one before; a disposal would need a viewer's choices.
      shown.problem = "frame " + std::to_string(i) + " is disposed of";
    } else if (at.Left < 0 || at.Top < 0 || at.Left + at.Width > gif->SWidth ||
               at.Top + at.Height > gif->SHeight) {
      shown.problem = "frame " + std::to_string(i) + " lies outside the picture";
    }
    if (!shown.problem.empty()) break;
    for (int y = 0; y < at.Height; ++y) {
      for (int x = 0; x < at.Width; ++x) {
        const int index = image.RasterBits[static_cast<std::size_t>(y) * at.Width + x];
        if (index == control.TransparentColor) continue;
        const GifColorType colour = colours->Colors[index];
        std::uint8_t* out =
            &canvas.rgb[(static_cast<std::size_t>(at.Top + y) * canvas.width + at.Left + x) * 3];
        out[0] = colour.Red;
        out[1] = colour.Green;
        out[2] = colour.Blue;
      }
    }
    shown.frames.push_back(canvas);
    shown.delays.push_back(control.DelayTime);
  }
  shown.loopsForEver = gif->ImageCount > 0 && AsksToLoopForEver(gif->SavedImages[0]);
  DGifCloseFile(gif, &code);
  return shown;
}

// The picture with every pixel a k x k block.
Pixels Blocks(const Pixels& picture, int k) {
  Pixels scaled{picture.width * k, picture.height * k, {}};
  scaled.rgb.resize(static_cast<std::size_t>(scaled.width) * scaled.height * 3);
  std::uint8_t* out = scaled.rgb.data();
  for (int y = 0; y < scaled.height; ++y) {
    for (int x = 0; x < scaled.width; ++x, out += 3) {
      const std::uint8_t* rgb =
          &picture.rgb[(static_cast<std::size_t>(y / k) * picture.width + x / k) * 3];
      out[0] = rgb[0];
      out[1] = rgb[1];
      out[2] = rgb[2];
    }
  }
  return scaled;
}

// What the program's own animation code does tick by tick from its start, on a virtual
// clock: the offset each tick draws at, and how long its picture stays on the screen,
// which is one timer period, or the rest when the tick rests (the next tick is due at
// once after it; the event-flow tests hold the program's run to that).
struct Tick {
  float offset;
  bool rested;
  std::int64_t shownMs;
  bool operator==(const Tick&) const = default;
};

std::vector<Tick> ProgramTicks(int count) {
  platform::VirtualClock clock;
  platform::UseClock(&clock);
  SplitOffset = 0.0f;
  SplitDirection = 0.0f;
  std::vector<Tick> ticks;
  for (int i = 0; i < count; ++i) {
    const float offset = SplitOffset;
    const std::int64_t before = clock.NowMs();
    AdvanceSplit();
    const std::int64_t slept = clock.NowMs() - before;
    ticks.push_back({offset, slept > 0, std::max<std::int64_t>(TickIntervalMs, slept)});
  }
  platform::UseClock(nullptr);
  return ticks;
}

std::string OffsetText(float offset) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(offset));
  return text;
}

class FrameTool : public ::testing::Test {
 public:
  FrameTool() : directory(fs::temp_directory_path() / ("frame-tool-" + std::to_string(getpid()))) {
    fs::create_directories(directory);
  }
  ~FrameTool() override { fs::remove_all(directory); }

  // Runs the tool with the arguments; `wrapper`, when given, is a shell command that runs
  // the tool itself, as "$@".
  Outcome Run(const std::string& arguments, const std::string& wrapper = "") {
    const fs::path errors = directory / "stderr.txt";
    const std::string tool = std::string(QUORVANTEL_FRAME_BINARY) + " " + arguments;
    const std::string command =
        (wrapper.empty() ? tool : wrapper + " " + tool) + " 2>" + errors.string();
    const int raw = std::system(command.c_str());
    std::string text;
    if (FILE* file = std::fopen(errors.c_str(), "r")) {
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, file)) text += buffer;
      std::fclose(file);
    }
    fs::remove(errors);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text};
  }

  // The RGB pixels the tool draws at that offset on the default client area; empty, with a
  // failure, when it draws nothing readable.
  std::vector<png_byte> Picture(const std::string& offset) { return ScaledPicture(offset, 1).rgb; }

  // The picture the tool draws at that offset and scale.
  Pixels ScaledPicture(const std::string& offset, int scale) {
    const fs::path out = directory / "frame.png";
    const std::string scaleOption = scale == 1 ? "" : "--scale " + std::to_string(scale) + " ";
    const Outcome outcome = Run(scaleOption + offset + " " + out.string());
    EXPECT_EQ(outcome.status, 0) << offset << ": " << outcome.stderrText;
    Pixels pixels;
    if (const std::optional<PngPixels> read = ReadPngPixels(out, PngChannels::Rgb)) {
      pixels = {read->width, read->height, read->bytes};
    }
    fs::remove(out);
    EXPECT_FALSE(pixels.rgb.empty()) << offset << ": no picture was read";
    return pixels;
  }

  // The names in the directory, so that a test can see nothing was left behind.
  int Entries() const {
    return static_cast<int>(std::distance(fs::directory_iterator(directory), {}));
  }

  fs::path directory;
};

TEST_F(FrameTool, WritesAnRgbPictureOfTheAskedForSize) {
  struct Case {
    std::string size;
    int width, height;
  };
  for (const Case& c :
       {Case{"", 640, 480}, Case{"--size 634x446", 634, 446}, Case{"--size 1x1", 1, 1}}) {
    const fs::path out = directory / "frame.png";
    ASSERT_EQ(Run(c.size + " 1.5 " + out.string()).status, 0) << c.size;
    const std::optional<PngPixels> image = ReadPngPixels(out, PngChannels::Rgb);
    ASSERT_TRUE(image) << c.size;
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    EXPECT_EQ(image->fileFormat, static_cast<png_uint_32>(PNG_FORMAT_RGB));
    fs::remove(out);
  }
}

// The tool fixes the floating-point environment as the program does, and the surface turns
// each coordinate into a pixel by the current rounding: to nearest, a half going to the
// even neighbour, not to the other one. The offsets halfway between two pixels show it, on
// both sides of the centre and at the widest split.
TEST_F(FrameTool, AHalfwayOffsetDrawsTheFrameOfItsEvenNeighbour) {
  struct Case {
    const char* halfway;
    const char* even;
    const char* odd;
  };
  for (const Case& c : {Case{"0.5", "0", "1"}, Case{"1.5", "2", "1"}, Case{"-0.5", "0", "-1"},
                        Case{"99.5", "100", "99"}}) {
    const std::vector<png_byte> halfway = Picture(c.halfway);
    EXPECT_TRUE(halfway == Picture(c.even))
        << "offset " << c.halfway << " does not draw the frame of " << c.even;
    EXPECT_FALSE(halfway == Picture(c.odd))
        << "offset " << c.halfway << " draws the frame of " << c.odd;
  }
}

// The cycle that the program shows over and over once it is running is read off its own
// ticks: from the second rest on they repeat, every rest to the next (the first rest opens
// an ascent of its own, in whole pixels, that never comes again). The file holds that cycle:
// each tick's picture is the frame tool's for its offset, ticks in a row that show the same
// picture are one frame shown for their times added up, and since the cycle loops, the
// ticks after its last change join the rest's picture at its start.
TEST_F(FrameTool, TheAnimationIsTheRunningCycleFrameForFrameAtTheProgramsPace) {
  const std::vector<Tick> ticks = ProgramTicks(202 * 4);
  std::vector<std::size_t> rests;
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    if (ticks[i].rested) rests.push_back(i);
  }
  ASSERT_GE(rests.size(), 4u);
  const auto cycle = [&](int n) {
    return std::vector<Tick>(ticks.begin() + rests[n], ticks.begin() + rests[n + 1]);
  };
  ASSERT_EQ(cycle(1), cycle(2)) << "the ticks do not repeat from the second rest on";
  ASSERT_NE(cycle(0), cycle(1)) << "the first cycle is the running one too";
  const std::vector<Tick> running = cycle(1);

  struct Showing {
    const Pixels* picture;
    std::int64_t ms;
    std::string offsets;
  };
  std::map<float, Pixels> pictures;
  std::vector<Showing> expected;
  for (const Tick& tick : running) {
    if (!pictures.count(tick.offset)) {
      pictures[tick.offset] = ScaledPicture(OffsetText(tick.offset), 1);
    }
    const Pixels* picture = &pictures[tick.offset];
    if (expected.empty() || *expected.back().picture != *picture) {
      expected.push_back({picture, 0, ""});
    }
    expected.back().ms += tick.shownMs;
    expected.back().offsets += " " + OffsetText(tick.offset);
  }
  if (expected.size() > 1 && *expected.back().picture == *expected.front().picture) {
    expected.front().ms += expected.back().ms;
    expected.front().offsets = expected.back().offsets + expected.front().offsets;
    expected.pop_back();
  }

  const fs::path out = directory / "cycle.gif";
  const Outcome outcome = Run("--animation " + out.string());
  ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
  EXPECT_EQ(outcome.stderrText, "");
  std::printf("the cycle as a GIF: %ju bytes, %zu frames\n",
              static_cast<std::uintmax_t>(fs::file_size(out)), expected.size());
  const ShownGif gif = ShowGif(out);
  ASSERT_EQ(gif.problem, "");
  EXPECT_TRUE(gif.loopsForEver);
  ASSERT_EQ(gif.frames.size(), expected.size());
  std::int64_t cycleMs = 0;
  for (const Tick& tick : running) cycleMs += tick.shownMs;
  int hundredths = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(gif.frames[i] == *expected[i].picture)
        << "frame " << i << " is not the picture of the ticks at" << expected[i].offsets;
    EXPECT_EQ(gif.delays[i] * 10, expected[i].ms)
        << "frame " << i << ", the ticks at" << expected[i].offsets;
    hundredths += gif.delays[i];
  }
  EXPECT_EQ(hundredths * 10, cycleMs);
  // By the program's pace: the joined picture for the tick before the rest, the rest and
  // the tick after it; the whole cycle the rest and 201 ticks.
  EXPECT_EQ(gif.delays.front(), 54);
  EXPECT_EQ(hundredths, 452);
}

TEST_F(FrameTool, AtAScaleEveryPixelIsAnExactBlockOfTheScaleOnePicture) {
  for (int k : {2, 3, 4}) {
    EXPECT_TRUE(ScaledPicture("37", k) == Blocks(ScaledPicture("37", 1), k))
        << "the still frame at scale " << k;
  }
  const fs::path one = directory / "one.gif";
  const fs::path two = directory / "two.gif";
  ASSERT_EQ(Run("--animation " + one.string()).status, 0);
  ASSERT_EQ(Run("--scale 2 --animation " + two.string()).status, 0);
  const ShownGif atOne = ShowGif(one);
  const ShownGif atTwo = ShowGif(two);
  ASSERT_EQ(atOne.problem, "");
  ASSERT_EQ(atTwo.problem, "");
  EXPECT_TRUE(atTwo.loopsForEver);
  EXPECT_EQ(atTwo.delays, atOne.delays);
  ASSERT_EQ(atTwo.frames.size(), atOne.frames.size());
  for (std::size_t i = 0; i < atOne.frames.size(); ++i) {
    EXPECT_TRUE(atTwo.frames[i] == Blocks(atOne.frames[i], 2)) << "frame " << i << " at scale 2";
  }
}

TEST_F(FrameTool, RefusesBadInputWithStatusTwoAndLeavesNoFile) {
  const std::string out = (directory / "frame.png").string();
  const std::string gif = (directory / "cycle.gif").string();
  // A disk of 64 KB, which the cycle's GIF fills up as it is written: a tmpfs of the run's
  // own, in a mount namespace of its own, so that nobody else sees it; it says what the
  // tool left on it.
  const fs::path disk = directory.string() + "-disk";
  fs::create_directories(disk);
  // Where no mount namespace can be had (not root, or a container that forbids it), the
  // case says it was not run.
  const std::string smallDisk =
      "{ unshare --mount true 2>/dev/null || exit 77; } && unshare --mount sh -c 'mount -t tmpfs "
      "-o size=64k quorvantel-small-disk " +
      disk.string() + " || exit 77; \"$@\"; status=$?; left=$(ls -A " + disk.string() +
      "); [ -z \"$left\" ] || echo \"left on the disk: $left\" >&2; exit $status' sh";
  struct Case {
    std::string arguments;
    std::string wrapper = "";
  };
  const Case refused[] = {
      {"abc " + out},
      {"nan " + out},
      {"inf " + out},
      {"1.5x " + out},
      {"--size 640 0 " + out},
      {"--size 0x480 0 " + out},
      {"--size 8193x480 0 " + out},
      {"--size 640x480x2 0 " + out},
      {"0"},
      {"0 " + (directory / "missing" / "frame.png").string()},
      {"0 " + directory.string()},
      // The scale: a whole number from 1 to 4, and the scaled picture no larger than a
      // side of 8192.
      {"--scale 0 0 " + out},
      {"--scale 5 0 " + out},
      {"--scale 1.5 0 " + out},
      {"--scale -1 0 " + out},
      {"0 " + out + " --scale"},
      {"--scale 3 --size 2731x480 0 " + out},
      {"--scale 2 --animation " + gif + " --size 640x4097"},
      // The animation: the whole cycle, with no offset, into a file that can be written.
      {"--animation " + gif + " 0"},
      {"0 --animation " + gif},
      {"--animation " + gif + " --animation " + gif},
      {"--animation"},
      {"--animation " + (directory / "missing" / "cycle.gif").string()},
      {"--animation " + directory.string()},
      // A disk that is full, or fills up as the file is written.
      {"0 /dev/full"},
      {"--animation /dev/full"},
      {"--animation " + (disk / "cycle.gif").string(), smallDisk},
  };
  for (const Case& c : refused) {
    const Outcome outcome = Run(c.arguments, c.wrapper);
    if (!c.wrapper.empty() && outcome.status == 77) {
      std::printf("not run, as no tmpfs can be mounted here (it needs root): %s\n",
                  c.arguments.c_str());
      continue;
    }
    EXPECT_EQ(outcome.status, 2) << c.arguments;
    EXPECT_NE(outcome.stderrText.find("quorvantel-frame: "), std::string::npos) << c.arguments;
    EXPECT_EQ(outcome.stderrText.find("left on the disk"), std::string::npos)
        << c.arguments << ": " << outcome.stderrText;
    EXPECT_EQ(Entries(), 0) << c.arguments;
  }
  EXPECT_TRUE(fs::is_empty(disk));
  fs::remove(disk);
  // The device is written into, never replaced by a file.
  struct stat full {};
  ASSERT_EQ(stat("/dev/full", &full), 0);
  EXPECT_TRUE(S_ISCHR(full.st_mode)) << "/dev/full is no longer a device";
}

}  // namespace
