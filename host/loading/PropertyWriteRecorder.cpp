/*
 * Appends each observed property write to FCalls; the observer captures `this`, so the destructor
 * must remove it.
 */
#include "PropertyWriteRecorder.hpp"

#include "Classes.hpp"

TPropertyWriteRecorder::TPropertyWriteRecorder()
{
    SetPropertyWriteObserver([this](TPersistent&, const String& setter, const String& value) {
        FCalls.push_back({setter, value});
    });
}

TPropertyWriteRecorder::~TPropertyWriteRecorder()
{
    SetPropertyWriteObserver(nullptr);
}
