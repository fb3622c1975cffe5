// The choice of window backend.
#include "WindowBackend.hpp"

namespace {
TWindowBackend* Installed = nullptr;
}

TWindowBackend::~TWindowBackend() = default;

TWindowBackend& WindowBackend()
{
    return Installed ? *Installed : HeadlessBackend();
}

void SetWindowBackend(TWindowBackend* backend)
{
    Installed = backend;
}
