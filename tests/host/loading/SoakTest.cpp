// Loading, inspecting, editing and unloading the package again and again in one process, as a
// developer's day in the IDE does: nothing may pile up. A dialog left behind by each cycle stays in
// Application's components, or, without an owner, holds some 13 KB of the heap (with its preview's
// pixels, 32 KB more): a hundred cycles of that are far beyond the bound.
#include "ComponentProperties.hpp"
#include "DesignSession.hpp"
#include "Forms.hpp"
#include "HeadlessInput.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator keeps its own count (its header is not installed with the compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// The bytes the program's allocations hold now.
std::size_t HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#elif defined(_WIN32)
    std::size_t used = 0;
    _HEAPINFO entry{};
    while (_heapwalk(&entry) == _HEAPOK)
        if (entry._useflag == _USEDENTRY)
            used += entry._size;
    return used;
#else
    return mallinfo2().uordblks;
#endif
}

const String Package = UTF8Decode(BPL_BIN "/zarnplenvo_121DU.bpl");
const String Picture = UTF8Decode(BMPSUITE_DIR "/g/pal8.bmp");

void Cycle()
{
    TDesignSession session(Package);
    TComponent* chart = session.Drop(session.RegisteredClass(u"TDravon"));
    auto rows = InspectSelection({chart}, session.Designer());
    TInspectorRow* row = FindRow(rows, u"BackImage");
    ASSERT_NE(row, nullptr);
    HeadlessInput::Load(u"click SBLoadBMP\nanswer " + Picture + u"\nchoose CBFillMode bfTile\nclick SBOK\n");
    row->Editor->Edit();
    ASSERT_EQ(HeadlessInput::Remaining(), 0);
    auto after = InspectSelection({chart}, session.Designer());
    ASSERT_EQ(FindRow(after, u"BackImage")->SubProperties.size(), 3u);
}

} // namespace

TEST(Soak, LoadInspectEditUnloadCyclesLeaveNothingBehind)
{
    HeadlessInput::SetReportSink([](const String& line) { ADD_FAILURE() << UTF8Encode(line); });
    // The first cycles fill what lives as long as the process (caches, the loader's own tables).
    for (int i = 0; i < 5; ++i)
        Cycle();
    const int components = Application->ComponentCount();
    const std::size_t before = HeapInUse();
    constexpr int Cycles = 100;
    for (int i = 0; i < Cycles; ++i) {
        Cycle();
        ASSERT_EQ(Application->ComponentCount(), components) << "cycle " << i << " left a component behind";
    }
    const std::size_t after = HeapInUse();
    const long long growth = static_cast<long long>(after) - static_cast<long long>(before);
    // Natively some 2 KB in all, under the sanitizer (whose loader bookkeeping grows with each
    // load of a module) some 90 KB; a dialog left behind by each cycle would hold more than 8 KB a
    // cycle.
    EXPECT_LT(growth, Cycles * 2048) << "the heap grew by " << growth << " bytes in " << Cycles << " cycles";
    RecordProperty("HeapGrowth", std::to_string(growth));
    HeadlessInput::SetReportSink(nullptr);
}
