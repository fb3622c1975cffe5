// Records a package's registration calls while it lives, as the IDE's trace shows them: it installs
// the component palette's handler and the designer's registration observer, and removes both when
// it goes.
#pragma once

#include "CallRecorder.hpp"
#include "Classes.hpp"

#include <functional>

// A RegisterComponents call as the IDE's trace shows it: "RegisterComponents('Page', [TA, TB])".
String RegisterComponentsCall(const String& page, const std::vector<TClass>& classes);

class TRegistrationRecorder : public TCallRecorder<String>
{
public:
    // What the palette does with the classes of a RegisterComponents call once it is recorded.
    using TPalette = std::function<void(const String& page, const std::vector<TClass>& classes)>;
    explicit TRegistrationRecorder(TPalette palette = nullptr);
    ~TRegistrationRecorder();
};
