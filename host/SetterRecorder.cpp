/*
 * Appends the setter calls reported by the TBakGndImg hook to FCalls, from construction until
 * destruction clears the hook.
 */
#include "SetterRecorder.hpp"

#include "ZarnChart.hpp"

TSetterRecorder::TSetterRecorder()
{
    TBakGndImg::SetSetterHook([this](TBakGndImg&, const char16_t* setter, const String& value) {
        FCalls.push_back({setter, value});
    });
}

TSetterRecorder::~TSetterRecorder()
{
    TBakGndImg::SetSetterHook(nullptr);
}
