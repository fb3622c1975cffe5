// bplhost picture: the dimension text of a picture as the dialog's preview loads it, and its pixels.
#include "CapturedRun.hpp"
#include "SysUtils.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
const std::string Suite = BMPSUITE_DIR;

// Binary mode keeps Windows from changing line-end bytes inside pixel data. A file that cannot be
// opened gives an empty string, so callers need a check that would notice that.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

TEST(PictureCommand, PrintsTheDimensionTextAndWritesRowsTopFirst)
{
    const std::string bottomUp = std::string(BPL_BIN) + "/picture-test-bottomup.rgba";
    const std::string topDown = std::string(BPL_BIN) + "/picture-test-topdown.rgba";
    TOptions options;
    options.Rgba = UTF8Decode(bottomUp);
    const Captured a =
        RunCaptured([&] { return PictureCommand(UTF8Decode(Suite + "/g/pal8.bmp"), options); });
    ASSERT_EQ(a.Code, 0) << a.Err;
    // The whole output is compared, including the two blanks on either side of the X and the line
    // end.
    EXPECT_EQ(a.Out, "127  X  64\n");
    options.Rgba = UTF8Decode(topDown);
    const Captured b =
        RunCaptured([&] { return PictureCommand(UTF8Decode(Suite + "/g/pal8topdown.bmp"), options); });
    ASSERT_EQ(b.Code, 0) << b.Err;
    // The same picture stored in either row order gives the same rows.
    const std::string pixels = ReadAll(bottomUp);
    // Four bytes per pixel make 32,512 bytes. The size is checked before the comparison because
    // two empty files would also be equal.
    EXPECT_EQ(pixels.size(), 127u * 64u * 4u);
    EXPECT_EQ(pixels, ReadAll(topDown));
    std::filesystem::remove(bottomUp);
    std::filesystem::remove(topDown);
}

// More pixels than the command writes at a time: every pixel, in order, across the pieces.
TEST(PictureCommand, WritesEveryPixelOfALargePicture)
{
    const std::uint32_t width = 301, height = 97; // 29,197 pixels; rows padded to 904 bytes
    // Rows in a BMP are padded to a multiple of four bytes: 301 * 3 = 903, and (903 + 3) / 4 * 4 =
    // 904.
    const std::uint32_t rowBytes = (width * 3 + 3) / 4 * 4;
    std::string file;
    // Appends the lowest n bytes of v, least significant first, as BMP headers store numbers:
    // put(54, 4) gives 54, 0, 0, 0.
    const auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            file.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
    };
    file += "BM";
    // File size: 14 bytes of file header, 40 of info header and 904 * 97 bytes of rows, 87,742 in
    // all. The 54 written below is the offset at which the rows begin.
    put(54 + rowBytes * height, 4);
    put(0, 4);
    put(54, 4);
    // The info header's own size and the dimensions. A positive height means that the bottom row
    // comes first.
    for (const std::uint32_t v : {40u, width, height})
        put(v, 4);
    put(1, 2);  // planes
    put(24, 2); // bits per pixel
    // The rest of the info header. Zero in the first of these fields, the compression, means plain
    // uncompressed pixels.
    for (int i = 0; i < 6; ++i)
        put(0, 4);
    std::string expected(std::size_t{width} * height * 4, '\0');
    for (std::uint32_t row = 0; row < height; ++row) { // bottom-up in the file
        const std::uint32_t y = height - 1 - row;
        for (std::uint32_t x = 0; x < width; ++x) {
            // The colour follows from the position, so that pixels shifted or lost where two
            // pieces meet differ from what is expected. Red wraps after column 255: column 300
            // gives 44.
            const unsigned char r = static_cast<unsigned char>(x), g = static_cast<unsigned char>(y),
                                b = static_cast<unsigned char>(x * 7 + y);
            // The file holds blue, green, red; the command's output holds red, green, blue and an
            // alpha of 255.
            file += {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
            // Rows are top first in the output and without padding: the pixel at x = 0, y = 1
            // starts at byte 301 * 4 = 1204.
            const std::size_t at = (std::size_t{y} * width + x) * 4;
            expected[at] = static_cast<char>(r);
            expected[at + 1] = static_cast<char>(g);
            expected[at + 2] = static_cast<char>(b);
            expected[at + 3] = static_cast<char>(0xFF);
        }
        file.append(rowBytes - width * 3, '\0');
    }
    const std::string bmp = std::string(BPL_BIN) + "/picture-test-large.bmp";
    const std::string rgba = std::string(BPL_BIN) + "/picture-test-large.rgba";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the command reads it.
    std::ofstream(bmp, std::ios::binary) << file;
    TOptions options;
    options.Rgba = UTF8Decode(rgba);
    const Captured c = RunCaptured([&] { return PictureCommand(UTF8Decode(bmp), options); });
    ASSERT_EQ(c.Code, 0) << c.Err;
    EXPECT_EQ(c.Out, "301  X  97\n");
    // A plain comparison, so that a failure does not print both strings of 116,788 bytes.
    EXPECT_TRUE(ReadAll(rgba) == expected);
    std::filesystem::remove(bmp);
    std::filesystem::remove(rgba);
}

// A damaged header and a missing file are reported alike, as EInvalidGraphic, and nothing reaches
// standard output.
TEST(PictureCommand, AFileThatCannotBeLoadedGivesTheErrorAndExitCodeOne)
{
    for (const std::string& file : {Suite + "/b/badheadersize.bmp", Suite + "/g/no-such-file.bmp"}) {
        const Captured c = RunCaptured([&] { return PictureCommand(UTF8Decode(file), TOptions{}); });
        EXPECT_EQ(c.Code, 1) << file;
        EXPECT_TRUE(c.Out.empty());
        EXPECT_NE(c.Err.find("EInvalidGraphic"), std::string::npos) << c.Err;
    }
}
