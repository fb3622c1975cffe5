// bplhost picture: the dimension text of a picture as the dialog's preview loads it, and its pixels.
#include "CapturedRun.hpp"
#include "SysUtils.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
const std::string Suite = BMPSUITE_DIR;

std::string ReadAll(const std::string& path)
{
    // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
    // string, which the size check in the first test would catch.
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
    EXPECT_EQ(a.Out, "127  X  64\n");
    options.Rgba = UTF8Decode(topDown);
    const Captured b =
        RunCaptured([&] { return PictureCommand(UTF8Decode(Suite + "/g/pal8topdown.bmp"), options); });
    ASSERT_EQ(b.Code, 0) << b.Err;
    // The same picture stored in either row order gives the same rows.
    const std::string pixels = ReadAll(bottomUp);
    // Four bytes a pixel: 127 * 64 * 4 = 32512. The size is checked first because two empty files
    // would also compare equal.
    EXPECT_EQ(pixels.size(), 127u * 64u * 4u);
    EXPECT_EQ(pixels, ReadAll(topDown));
    std::filesystem::remove(bottomUp);
    std::filesystem::remove(topDown);
}

TEST(PictureCommand, AFileThatCannotBeLoadedGivesTheErrorAndExitCodeOne)
{
    // One name stands for a damaged picture, the other for a file that does not exist; both must
    // end in the same exception name on standard error, exit code 1 and nothing on standard
    // output.
    for (const std::string& file : {Suite + "/b/badheadersize.bmp", Suite + "/g/no-such-file.bmp"}) {
        const Captured c = RunCaptured([&] { return PictureCommand(UTF8Decode(file), TOptions{}); });
        EXPECT_EQ(c.Code, 1) << file;
        EXPECT_TRUE(c.Out.empty());
        EXPECT_NE(c.Err.find("EInvalidGraphic"), std::string::npos) << c.Err;
    }
}
