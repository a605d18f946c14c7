// The forms the icon is handed on in keep every channel where it belongs. The icon itself
// is grey, so a coloured picture shows what it could not: red, green and blue each in
// their place, in the icon file's bitmaps and PNG (as icoutils reads them) and in the
// window icon's data.
#include "icon_formats.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Every pixel a different colour, with red, green and blue all different.
RgbPicture Coloured(int side) {
  RgbPicture picture{side, side, {}};
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      picture.rgb.insert(picture.rgb.end(), {static_cast<std::uint8_t>(x * 7 + 1),
                                             static_cast<std::uint8_t>(y * 5 + 2),
                                             static_cast<std::uint8_t>((x + y) * 3 + 200)});
    }
  }
  return picture;
}

std::vector<std::uint8_t> ReadRgb(const fs::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return {};
  }
  return rgb;
}

TEST(IconFormats, IconFileBitmapsAndPngKeepEachChannelInPlace) {
  const fs::path directory =
      fs::temp_directory_path() / ("icon-formats-" + std::to_string(getpid()));
  fs::create_directories(directory);
  const std::vector<RgbPicture> squares = {Coloured(16), Coloured(33), Coloured(256)};
  const Bytes ico = EncodeIco(squares);
  ASSERT_FALSE(ico.empty());
  std::ofstream(directory / "coloured.ico", std::ios::binary)
      .write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));

  const std::string command =
      "icotool -x -o " + directory.string() + " " + (directory / "coloured.ico").string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const RgbPicture& square : squares) {
    const std::string side = std::to_string(square.width);
    const fs::path extracted =
        directory / ("coloured_" + std::to_string(&square - &squares[0] + 1) + "_" + side + "x" +
                     side + "x32.png");
    EXPECT_EQ(ReadRgb(extracted), square.rgb) << extracted;
  }
  fs::remove_all(directory);
}

TEST(IconFormats, WindowIconDataIsWidthHeightThenOpaqueArgbRowAfterRow) {
  const RgbPicture tall{1, 2, {0x01, 0x02, 0x03, 0xA4, 0xB5, 0xC6}};
  const RgbPicture square{1, 1, {0x10, 0x20, 0x30}};
  const std::string source = WindowIconSource({tall, square});
  EXPECT_NE(source.find("{\n1, 2,\n0xFF010203, 0xFFA4B5C6,\n1, 1,\n0xFF102030,\n};"),
            std::string::npos)
      << source;
}

}  // namespace
