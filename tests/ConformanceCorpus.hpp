// The conformance corpus of BMP files: the folder bmpsuite of the team's shared folder, which lies
// beside the checkout as ../shared unless the CMake cache variable BPL_SHARED points elsewhere.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

inline ::testing::AssertionResult ConformanceCorpusPresent()
{
    if (std::filesystem::is_directory(BMPSUITE_DIR))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the conformance corpus " BMPSUITE_DIR " is missing: put the team's shared folder beside the "
              "checkout as ../shared, or point the CMake variable BPL_SHARED at it "
              "(cmake --preset native -DBPL_SHARED=/path/to/shared)";
}
