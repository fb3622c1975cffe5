// The design-time package loaded as the IDE loads it, with its Register run and every call of the
// registration recorded; unloaded again, registrations cleared, when the object goes.
#pragma once

#include "DesignIntf.hpp"
#include "SysInit.hpp"

#include <string>
#include <vector>

class TLoadedPackage
{
public:
    TLoadedPackage();
    ~TLoadedPackage();
    TLoadedPackage(const TLoadedPackage&) = delete;
    TLoadedPackage& operator=(const TLoadedPackage&) = delete;

    // The registration calls in order, as the IDE's trace shows them.
    const std::vector<std::string>& Calls() const { return FCalls; }
    // The editor class that Register registered last.
    TPropertyEditorClass RegisteredEditor() const;

private:
    void Release();

    HINST FModule = 0;
    std::vector<std::string> FCalls;
};
