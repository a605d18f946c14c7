// The forms the icon is handed on in keep every channel where it belongs. The icon itself
// is grey, so a coloured picture shows what it could not: red, green and blue each in
// their place, in the icon file's bitmaps and PNG (as icoutils reads them) and in the
// window icon's data.
#include "icon_formats.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "decoded_icon.h"
#include "png_file.h"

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

TEST(IconFormats, IconFileBitmapsAndPngKeepEachChannelInPlace) {
  const fs::path directory =
      fs::temp_directory_path() / ("icon-formats-" + std::to_string(getpid()));
  fs::create_directories(directory);
  const std::vector<RgbPicture> squares = {Coloured(16), Coloured(33), Coloured(256)};
  const Bytes ico = EncodeIco(squares);
  ASSERT_FALSE(ico.empty());
  std::ofstream(directory / "coloured.ico", std::ios::binary)
      .write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));

  std::string why;
  const std::optional<std::vector<fs::path>> extracted =
      DecodedIconImages(directory / "coloured.ico", directory, {16, 33, 256}, &why);
  ASSERT_TRUE(extracted) << why;
  for (std::size_t i = 0; i < squares.size(); ++i) {
    const std::optional<PngPixels> read = ReadPngPixels((*extracted)[i], PngChannels::Rgb);
    ASSERT_TRUE(read) << (*extracted)[i];
    EXPECT_EQ(read->bytes, squares[i].rgb) << (*extracted)[i];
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
