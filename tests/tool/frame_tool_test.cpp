// quorvantel-frame from the outside: the picture it writes, and its refusals.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
