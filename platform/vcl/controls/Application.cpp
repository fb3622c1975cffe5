// The application object and the event dispatch's exception handling.
#include "Forms.hpp"
#include "WindowBackend.hpp"

PUBLISHED_TABLE(TApplication)

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}

TApplication::~TApplication() = default;

void TApplication::HandleException(TObject* /*Sender*/)
{
    try {
        throw;
    } catch (const EAbort&) {
        // The silent exception: it only ends the handler.
    } catch (const Exception& e) {
        ShowException(e);
    }
}

void TApplication::ShowException(const Exception& E)
{
    WindowBackend().ShowException(E);
}

namespace {
// Created when the module loads, freed when it unloads, with what it still owns.
const std::unique_ptr<TApplication> TheApplication = std::make_unique<TApplication>(nullptr);
} // namespace

TApplication* Application = TheApplication.get();
