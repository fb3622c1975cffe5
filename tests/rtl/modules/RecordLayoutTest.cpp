// The records a package hands to the run-time library keep the platform's layout on every target:
// handles and pointers take a machine word each, and a 32-bit count before a pointer is padded to a
// word, so a 64-bit package's table is read at the same word offsets as a 32-bit one's.
#include "SysInit.hpp"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

constexpr std::size_t Word = sizeof(void*);

struct TFieldAt
{
    const char* Field;
    std::size_t Offset;
    std::size_t Words;
};

TEST(RecordLayout, FieldsLieAtTheirWordOffsets)
{
    const TFieldAt fields[] = {
        {"TLibModule.Next", offsetof(TLibModule, Next), 0},
        {"TLibModule.Instance", offsetof(TLibModule, Instance), 1},
        {"TLibModule.CodeInstance", offsetof(TLibModule, CodeInstance), 2},
        {"TLibModule.DataInstance", offsetof(TLibModule, DataInstance), 3},
        {"TLibModule.ResInstance", offsetof(TLibModule, ResInstance), 4},
        {"TLibModule.Reserved", offsetof(TLibModule, Reserved), 5},
        {"PackageUnitEntry.FInit", offsetof(PackageUnitEntry, FInit), 1},
        {"PackageInfoTable.UnitInfo", offsetof(PackageInfoTable, UnitInfo), 1},
        {"PackageInfoTable.TypeInfo", offsetof(PackageInfoTable, TypeInfo), 2},
        {"PackageTypeInfo.TypeTable", offsetof(PackageTypeInfo, TypeTable), 1},
        {"PackageTypeInfo.UnitCount", offsetof(PackageTypeInfo, UnitCount), 2},
        {"PackageTypeInfo.UnitNames", offsetof(PackageTypeInfo, UnitNames), 3},
    };
    for (const TFieldAt& f : fields)
        EXPECT_EQ(f.Offset, f.Words * Word) << f.Field;
}

TEST(RecordLayout, RecordsAreWholeWords)
{
    EXPECT_EQ(sizeof(TLibModule), 6 * Word);
    EXPECT_EQ(sizeof(PackageUnitEntry), 2 * Word);
    EXPECT_EQ(sizeof(PackageTypeInfo), 4 * Word);
    EXPECT_EQ(sizeof(PackageInfoTable), 6 * Word);
}

} // namespace
