// Records the setter calls of background image objects while it lives, through the chart
// library's setter hook.
#pragma once

#include "System.hpp"

#include <vector>

struct TSetterCall
{
    String Setter;
    String Value; // as the hook gives it: True/False, the name, the fill mode's name
};

class TSetterRecorder
{
public:
    TSetterRecorder();
    ~TSetterRecorder();
    TSetterRecorder(const TSetterRecorder&) = delete;
    TSetterRecorder& operator=(const TSetterRecorder&) = delete;

    const std::vector<TSetterCall>& Calls() const { return FCalls; }

private:
    std::vector<TSetterCall> FCalls;
};
