// A case of a parameterised test that carries its own label: the label names the test instance and
// stands for the case in failure messages.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

struct TLabelledCase
{
    const char* Label;
};

inline std::ostream& operator<<(std::ostream& os, const TLabelledCase& c)
{
    return os << c.Label;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for cases derived from TLabelledCase.
struct CaseLabel
{
    template <class T> std::string operator()(const ::testing::TestParamInfo<T>& info) const
    {
        return info.param.Label;
    }
};
