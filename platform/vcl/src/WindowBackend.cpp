// The choice of window backend.
#include "WindowBackend.hpp"

namespace {
// Holds the installed backend by plain pointer, without owning it; WindowBackend() falls back to
// the headless one while it is null.
TWindowBackend* Installed = nullptr;
}

TWindowBackend::~TWindowBackend() = default;

void TWindowBackend::ShowForm(TForm& /*form*/) {}

void TWindowBackend::HideForm(TForm& /*form*/) {}

TWindowBackend& WindowBackend()
{
    return Installed ? *Installed : HeadlessBackend();
}

void SetWindowBackend(TWindowBackend* backend)
{
    Installed = backend;
}
