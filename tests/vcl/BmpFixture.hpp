// Bitmap files that tests make at run time, and a folder of a test's own to hold them.
#pragma once

#include "System.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// The colour of the pixel at (x, y), y counted from the top, as R | G << 8 | B << 16.
using TPixelFn = std::function<std::uint32_t(int x, int y)>;

// An uncompressed 24-bit .bmp file, rows stored bottom first as the format has them.
inline std::vector<std::uint8_t> MakeBmp(int width, int height, const TPixelFn& pixel)
{
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> f;
    auto put = [&f](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    f.push_back('B');
    f.push_back('M');
    put(54 + imageSize, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(imageSize, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = pixel(x, row);
            f.push_back(static_cast<std::uint8_t>(c >> 16)); // blue
            f.push_back(static_cast<std::uint8_t>(c >> 8));  // green
            f.push_back(static_cast<std::uint8_t>(c));       // red
        }
        f.resize(f.size() + (stride - static_cast<std::uint32_t>(width) * 3));
    }
    return f;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline String PathString(const std::filesystem::path& path)
{
    return path.u16string();
}

// A folder of the running test's own, in lower case, removed with what it holds.
struct TTestFolder
{
    TTestFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("bpltest-") + info->test_suite_name() + "-" + info->name();
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '-';
        Path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(Path);
        std::filesystem::create_directories(Path);
    }
    ~TTestFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    TTestFolder(const TTestFolder&) = delete;
    TTestFolder& operator=(const TTestFolder&) = delete;

    // Writes a file into the folder and returns its path.
    std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        const auto path = Path / name;
        WriteBytes(path, bytes);
        return path;
    }

    std::filesystem::path Path;
};
