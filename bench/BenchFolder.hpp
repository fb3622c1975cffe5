// A temporary folder of one benchmark run, removed with its files when the run ends.
#pragma once

#include "ScratchFolder.hpp"

#include <filesystem>
#include <string>

#include <unistd.h>

class TBenchFolder : public TScratchFolder
{
public:
    explicit TBenchFolder(const std::string& name)
        : TScratchFolder(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid())))
    {}
};
