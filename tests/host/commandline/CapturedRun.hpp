// Runs a host command in-process with its standard output and error captured.
#pragma once

#include "Commands.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

struct Captured
{
    int Code = 0;
    std::string Out, Err;
};

inline Captured RunCaptured(const std::function<int()>& command)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Captured c;
    c.Code = RunCommand(command);
    c.Out = testing::internal::GetCapturedStdout();
    c.Err = testing::internal::GetCapturedStderr();
    return c;
}
