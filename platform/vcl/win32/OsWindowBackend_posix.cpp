// The native build shows no windows of an OS: only the headless backend.
#include "WindowBackend.hpp"

TWindowBackend* OsWindowBackend(String* why)
{
    if (why)
        *why = u"this build has no OS windows (the Windows build shows them)";
    return nullptr;
}
