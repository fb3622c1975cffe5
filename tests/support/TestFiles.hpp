// Files of a test's own: a folder that the running test alone uses, removed with what it holds, and
// whole files read and written as bytes or text.
#pragma once

#include "ScratchFolder.hpp"
#include "System.hpp"

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline String PathString(const std::filesystem::path& path)
{
    return path.u16string();
}

// A folder of the running test's own, in lower case, removed with what it holds.
struct TTestFolder : TScratchFolder
{
    TTestFolder() : TScratchFolder(std::filesystem::temp_directory_path() / CurrentTestName()) {}

private:
    static std::string CurrentTestName()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test runs of other worktrees on the machine out of each other's way.
        std::string name = std::string("bpltest-") + info->test_suite_name() + "-" + info->name() + "-" +
                           std::to_string(getpid());
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '-';
        return name;
    }
};
