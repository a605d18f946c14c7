// quorvantel-frame from the outside: the picture it writes, and its refusals.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string stderrText;
};

class FrameTool : public ::testing::Test {
 public:
  FrameTool() : directory(fs::temp_directory_path() / ("frame-tool-" + std::to_string(getpid()))) {
    fs::create_directories(directory);
  }
  ~FrameTool() override { fs::remove_all(directory); }

  Outcome Run(const std::string& arguments) {
    const fs::path errors = directory / "stderr.txt";
    const std::string command =
        std::string(QUORVANTEL_FRAME_BINARY) + " " + arguments + " 2>" + errors.string();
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
  std::vector<png_byte> Picture(const std::string& offset) {
    const fs::path out = directory / "frame.png";
    const Outcome outcome = Run(offset + " " + out.string());
    EXPECT_EQ(outcome.status, 0) << offset << ": " << outcome.stderrText;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<png_byte> pixels;
    if (png_image_begin_read_from_file(&image, out.c_str())) {
      image.format = PNG_FORMAT_RGB;
      pixels.resize(PNG_IMAGE_SIZE(image));
      if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
    }
    png_image_free(&image);
    fs::remove(out);
    EXPECT_FALSE(pixels.empty()) << offset << ": no picture was read";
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
    unsigned width, height;
  };
  for (const Case& c :
       {Case{"", 640, 480}, Case{"--size 634x446", 634, 446}, Case{"--size 1x1", 1, 1}}) {
    const fs::path out = directory / "frame.png";
    ASSERT_EQ(Run(c.size + " 1.5 " + out.string()).status, 0) << c.size;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, out.c_str())) << c.size;
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
    png_image_free(&image);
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

TEST_F(FrameTool, RefusesBadInputWithStatusTwoAndLeavesNoFile) {
  const std::string out = (directory / "frame.png").string();
  const std::string refused[] = {
      "abc " + out,
      "nan " + out,
      "inf " + out,
      "1.5x " + out,
      "--size 640 0 " + out,
      "--size 0x480 0 " + out,
      "--size 8193x480 0 " + out,
      "--size 640x480x2 0 " + out,
      "0",
      "0 " + (directory / "missing" / "frame.png").string(),
      "0 " + directory.string(),
  };
  for (const std::string& arguments : refused) {
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.status, 2) << arguments;
    EXPECT_NE(outcome.stderrText.find("quorvantel-frame: "), std::string::npos) << arguments;
    EXPECT_EQ(Entries(), 0) << arguments;
  }
}

}  // namespace
