/*
 * Collects RegisterComponents calls and the designer's observed registration calls as text in one
 * list, in the order they arrive. Both handlers capture `this`, so the destructor clears them.
 */
#include "RegistrationRecorder.hpp"

#include "DesignIntf.hpp"

String RegisterComponentsCall(const String& page, const std::vector<TClass>& classes)
{
    String call = u"RegisterComponents('" + page + u"', [";
    for (std::size_t i = 0; i < classes.size(); ++i)
        call += (i ? u", " : u"") + classes[i]->Name;
    return call + u"])";
}

TRegistrationRecorder::TRegistrationRecorder(TPalette palette)
{
    RegisterComponentsProc = [this, palette = std::move(palette)](const String& page,
                                                                  const std::vector<TClass>& classes) {
        // Recorded before the palette runs, so the call stays in the list even if the palette
        // throws.
        FCalls.push_back(RegisterComponentsCall(page, classes));
        if (palette)
            palette(page, classes);
    };
    SetRegistrationObserver([this](const String& call) { FCalls.push_back(call); });
}

TRegistrationRecorder::~TRegistrationRecorder()
{
    RegisterComponentsProc = nullptr;
    SetRegistrationObserver(nullptr);
}
