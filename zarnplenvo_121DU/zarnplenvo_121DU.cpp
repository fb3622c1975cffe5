// The package unit: the module's entry point, its module record, and the package information
// table that Initialize and Finalize hand to the run-time library.
#include "DesignIdeUnits.hpp"
#include "PackageDescription.h"
#include "RtlUnits.hpp"
#include "VclActnBandUnits.hpp"
#include "VclImgUnits.hpp"
#include "VclUnits.hpp"
#include "WinApi.hpp"
#include "XmlRtlUnits.hpp"
#include "ZarnKernUnits.hpp"
#include "ZarnQuantUnits.hpp"
#include "Zarn_RegPlenvo.hpp"

namespace units::SysInit {
void initialization();
void Finalization();
} // namespace units::SysInit

extern "C" {
// The description for the PE header's data-directory entry 7; the post-link step points it here.
extern const char PackageDescriptionText[];
__attribute__((used)) const char PackageDescriptionText[] = PACKAGE_DESCRIPTION;
}

namespace {

TLibModule ModuleRecord;

#define UNIT_ENTRY(U)                                                                                        \
    {                                                                                                        \
        &units::U::initialization, &units::U::Finalization                                                   \
    }

// The units the package uses, in the order of initialisation; the package's own units do no
// initialization work and have no entry.
const PackageUnitEntry UnitTable[] = {
    UNIT_ENTRY(SysInit),      UNIT_ENTRY(System),        UNIT_ENTRY(SysUtils),      UNIT_ENTRY(TypInfo),
    UNIT_ENTRY(Classes),      UNIT_ENTRY(Graphics),      UNIT_ENTRY(Controls),      UNIT_ENTRY(StdCtrls),
    UNIT_ENTRY(Buttons),      UNIT_ENTRY(ExtCtrls),      UNIT_ENTRY(Forms),         UNIT_ENTRY(Dialogs),
    UNIT_ENTRY(PngImage),     UNIT_ENTRY(Jpeg),          UNIT_ENTRY(GIFImg),        UNIT_ENTRY(XMLIntf),
    UNIT_ENTRY(XMLDoc),       UNIT_ENTRY(ActnMan),       UNIT_ENTRY(ActnCtrls),     UNIT_ENTRY(ActnMenus),
    UNIT_ENTRY(DesignIntf),   UNIT_ENTRY(DesignEditors), UNIT_ENTRY(KernTypes),     UNIT_ENTRY(KernColors),
    UNIT_ENTRY(KernGeometry), UNIT_ENTRY(KernFill),      UNIT_ENTRY(KernText),      UNIT_ENTRY(QuantMatrix),
    UNIT_ENTRY(QuantStats),   UNIT_ENTRY(QuantInterp),   UNIT_ENTRY(QuantSpectrum),
};
#undef UNIT_ENTRY

const unsigned char RegPlenvoUnitName[] = "\x0EZarn_RegPlenvo";
const unsigned char SysInitUnitName[] = "\x07SysInit";
const unsigned char* const ContainedUnitNames[] = {RegPlenvoUnitName, SysInitUnitName};

const PackageInfoTable PackageTable = {
    static_cast<int>(sizeof UnitTable / sizeof UnitTable[0]),
    UnitTable,
    {Zarn_RegPlenvo::PublicTypeCount, Zarn_RegPlenvo::PublicTypes, 2, ContainedUnitNames},
};

} // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    ModuleRecord.Instance = reinterpret_cast<HINST>(instance);
    ModuleRecord.CodeInstance = 0;
    ModuleRecord.DataInstance = 0;
    if (reason == DLL_PROCESS_ATTACH) {
        RegisterModule(&ModuleRecord);
    } else if (reason == DLL_PROCESS_DETACH) {
        UnregisterModule(&ModuleRecord);
        if (ModuleRecord.ResInstance != 0 && ModuleRecord.ResInstance != ModuleRecord.Instance)
            FreeLibrary(reinterpret_cast<HMODULE>(ModuleRecord.ResInstance));
    }
    return static_cast<BOOL>(-1);
}

void Initialize()
{
    PackageLoad(&PackageTable, &ModuleRecord);
}

void Finalize()
{
    PackageUnload(&PackageTable, &ModuleRecord);
}

PackageInfo GetPackageInfoTableImpl()
{
    return &PackageTable;
}

} // extern "C"
