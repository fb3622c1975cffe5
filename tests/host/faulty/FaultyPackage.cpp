// A package for the host's tests that fails part-way: FAULTY_STAGE 1 raises in Initialize after
// its unit is initialised, 2 raises in Register after registering a component class on the palette
// and an editor for it, 0 does not fail. Each entry point appends its name to the file that the
// environment variable FAULTY_PACKAGE_LOG names, so that a test sees what the host called.
#include "Classes.hpp"
#include "DesignEditors.hpp"
#include "DesignIntf.hpp"
#include "SysInit.hpp"

#include <cstdio>
#include <cstdlib>

namespace {

void Log(const char* entry)
{
    if (const char* file = std::getenv("FAULTY_PACKAGE_LOG"))
        if (std::FILE* out = std::fopen(file, "a")) {
            std::fprintf(out, "%s\n", entry);
            std::fclose(out);
        }
}

class TFaultyComponent : public TComponent
{
    PUBLISHED_CLASS(TFaultyComponent, TComponent);

public:
    explicit TFaultyComponent(TComponent* owner) : TComponent(owner) {}
};

class TFaultyEditor : public TClassProperty
{
    PUBLISHED_CLASS(TFaultyEditor, TClassProperty);

public:
    using TClassProperty::TClassProperty;
};

int UnitCounter = 0;
void UnitInit()
{
    Log("unit initialization");
    UnitEnter(UnitCounter, u"FaultyUnit");
}
void UnitFinal()
{
    Log("unit finalization");
    UnitLeave(UnitCounter, u"FaultyUnit");
}
const PackageUnitEntry Units[] = {{&UnitInit, &UnitFinal}};
const PackageInfoTable Table = {1, Units, {0, nullptr, 0, nullptr}};
TLibModule ModuleRecord;

} // namespace

PUBLISHED_TABLE(TFaultyComponent)
PUBLISHED_TABLE(TFaultyEditor)

extern "C" {

void FaultyInitialize()
{
    Log("Initialize");
    PackageLoad(&Table, &ModuleRecord);
    if (FAULTY_STAGE == 1)
        throw EPackageError(u"FaultyUnit cannot start");
}

void FaultyFinalize()
{
    Log("Finalize");
    PackageUnload(&Table, &ModuleRecord);
}

void FaultyRegister()
{
    Log("Register");
    RegisterComponents(u"Faulty", {ClassOf<TFaultyComponent>()});
    RegisterPropertyEditor(TypeInfoOf<TComponent>(), ClassOf<TFaultyComponent>(), u"",
                           ClassOf<TFaultyEditor>());
    if (FAULTY_STAGE == 2)
        throw EComponentError(u"FaultyUnit cannot register");
}
}
