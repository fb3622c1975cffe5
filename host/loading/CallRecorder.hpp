// The calls that an observer reports while a recorder lives. A recorder installs its observer when
// it is made and removes it when it goes; it is neither copied nor moved, as the observer refers to
// it.
#pragma once

#include <vector>

template <class TCall> class TCallRecorder
{
public:
    TCallRecorder(const TCallRecorder&) = delete;
    TCallRecorder& operator=(const TCallRecorder&) = delete;

    const std::vector<TCall>& Calls() const { return FCalls; }

protected:
    TCallRecorder() = default;
    ~TCallRecorder() = default;

    std::vector<TCall> FCalls;
};
