// Package initialisation through a unit table: order, counters, and failure handling.
#include "SysInit.hpp"

#include <gtest/gtest.h>

namespace {

// The log that the units and the call loop write to; tests compare it whole, so it has to be
// cleared first.
std::vector<std::string> Events;

// The number is a template argument so that each instance is a plain function that fits a unit
// table.
template <int N> void Init()
{
    Events.push_back("init " + std::to_string(N));
}
template <int N> void Fini()
{
    Events.push_back("fini " + std::to_string(N));
}
void Failing()
{
    // Logged before the throw, so that the failed attempt shows in the order of events.
    Events.push_back("init fails");
    throw EPackageError(u"unit failed");
}

TLibModule Module{};

// A unit that two packages name: its work runs on the first entry and on the last leave.
int SharedCounter = 0;
void SharedInit()
{
    if (UnitEnter(SharedCounter, u"Shared"))
        Events.push_back("init shared");
}
void SharedFini()
{
    if (UnitLeave(SharedCounter, u"Shared"))
        Events.push_back("fini shared");
}

struct PackageLoadTest : ::testing::Test
{
    void SetUp() override { Events.clear(); }
};

} // namespace

TEST_F(PackageLoadTest, InitialisesInTableOrderAndFinalisesInReverse)
{
    // A null entry is skipped in its own direction only: unit 2 still finalises and unit 3 still
    // initialises.
    const PackageUnitEntry units[] = {
        {&Init<1>, &Fini<1>}, {nullptr, &Fini<2>}, {&Init<3>, nullptr}, {&Init<4>, &Fini<4>}};
    const PackageInfoTable table{4, units, {}};
    PackageLoad(&table, &Module);
    EXPECT_EQ(Events, (std::vector<std::string>{"init 1", "init 3", "init 4"}));
    Events.clear();
    PackageUnload(&table, &Module);
    EXPECT_EQ(Events, (std::vector<std::string>{"fini 4", "fini 2", "fini 1"}));
}

TEST_F(PackageLoadTest, FailingUnitLeavesEarlierOnesFinalisedAndTheExceptionGoesOn)
{
    const PackageUnitEntry units[] = {
        {&Init<1>, &Fini<1>}, {&Init<2>, &Fini<2>}, {&Failing, &Fini<3>}, {&Init<4>, &Fini<4>}};
    const PackageInfoTable table{4, units, {}};
    EXPECT_THROW(PackageLoad(&table, &Module), EPackageError);
    // The third unit failed, so its own finalisation does not run, and the fourth is never
    // reached.
    EXPECT_EQ(Events, (std::vector<std::string>{"init 1", "init 2", "init fails", "fini 2", "fini 1"}));
    Events.clear();
    PackageUnload(&table, &Module); // nothing is left initialised
    EXPECT_TRUE(Events.empty());
}

TEST_F(PackageLoadTest, FinalisesEveryUnitThenRaisesTheFirstFailure)
{
    auto failingFini = [] {
        Events.push_back("fini fails");
        throw EPackageError(u"finalization failed");
    };
    // The plus turns the captureless lambda into the plain function pointer that the table takes.
    static void (*fail)() = +failingFini;
    const PackageUnitEntry units[] = {{&Init<1>, &Fini<1>}, {&Init<2>, fail}, {&Init<3>, &Fini<3>}};
    const PackageInfoTable table{3, units, {}};
    PackageLoad(&table, &Module);
    Events.clear();
    EXPECT_THROW(PackageUnload(&table, &Module), EPackageError);
    // The failure in unit 2 does not keep unit 1 from finalising; the exception leaves
    // PackageUnload after that.
    EXPECT_EQ(Events, (std::vector<std::string>{"fini 3", "fini fails", "fini 1"}));
}

// Events: the calls made, in order, each followed by what it ran. "A+" loads package A, "A-" unloads
// it; B has a failing unit.
struct CallSequence
{
    const char* Name;
    // Both script and expected log: the test makes the calls it finds here and compares its own
    // log with the whole list.
    std::vector<std::string> Events;
};

bool IsCall(const std::string& event)
{
    // Calls are the two-character entries; texts such as "init 1" are longer, and the loop skips
    // them.
    return event.size() == 2 && (event[0] == 'A' || event[0] == 'B') && (event[1] == '+' || event[1] == '-');
}

void PrintTo(const CallSequence& c, std::ostream* os)
{
    *os << c.Name;
}

class RepeatedPackageCalls : public ::testing::TestWithParam<CallSequence>
{};

TEST_P(RepeatedPackageCalls, KeepTheUnitCountersBalanced)
{
    const PackageUnitEntry unitsA[] = {{&SharedInit, &SharedFini}, {&Init<1>, &Fini<1>}};
    const PackageUnitEntry unitsB[] = {{&SharedInit, &SharedFini}, {&Failing, &Fini<3>}};
    const PackageInfoTable a{2, unitsA, {}}, b{2, unitsB, {}};
    // This suite does not use the SetUp of PackageLoadTest, so the log is cleared here.
    Events.clear();
    // Walks the parameter's list, not the global log of the same name, which grows during the
    // loop.
    for (const std::string& call : GetParam().Events) {
        if (!IsCall(call))
            continue;
        Events.push_back(call);
        const PackageInfoTable* table = call[0] == 'A' ? &a : &b;
        try {
            if (call[1] == '+')
                PackageLoad(table, &Module);
            else
                PackageUnload(table, &Module);
        } catch (const EPackageError&) {
            Events.push_back("raised");
        }
    }
    EXPECT_EQ(Events, GetParam().Events);
    // The counter outlives the test, so a sequence must leave it at zero for the next one in the
    // process.
    EXPECT_EQ(SharedCounter, 0);
}

// In FailingUnitInBetween, A already holds the shared unit, so loading B logs no "init shared" and
// its failure no "fini shared"; the later B- has nothing to undo. In
// FailedLoadLeavesNothingToUnload, B is alone, so its failed load both initialises and finalises
// the shared unit.
INSTANTIATE_TEST_SUITE_P(
    Sequences, RepeatedPackageCalls,
    ::testing::Values(
        CallSequence{"TwiceEachWay",
                     {"A+", "init shared", "init 1", "A+", "A-", "A-", "fini 1", "fini shared"}},
        CallSequence{"Interleaved",
                     {"A+", "init shared", "init 1", "A-", "fini 1", "fini shared", "A+", "init shared",
                      "init 1", "A-", "fini 1", "fini shared"}},
        CallSequence{"ThriceLoadedTwiceUnloadedStaysLoaded",
                     {"A+", "init shared", "init 1", "A+", "A+", "A-", "A-", "A-", "fini 1", "fini shared"}},
        CallSequence{"FailingUnitInBetween",
                     {"A+", "init shared", "init 1", "B+", "init fails", "raised", "A+", "B-", "A-", "A-",
                      "fini 1", "fini shared"}},
        CallSequence{"FailedLoadLeavesNothingToUnload",
                     {"B+", "init shared", "init fails", "fini shared", "raised", "B-", "A+", "init shared",
                      "init 1", "A-", "fini 1", "fini shared"}},
        CallSequence{"UnloadWithoutLoadDoesNothing",
                     {"A-", "A+", "init shared", "init 1", "A-", "fini 1", "fini shared", "A-", "A+",
                      "init shared", "init 1", "A-", "fini 1", "fini shared"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(UnitCounter, RunsTheWorkOnceHoweverManyPackagesNameTheUnit)
{
    int counter = 0;
    EXPECT_TRUE(UnitEnter(counter, u"U"));
    EXPECT_FALSE(UnitEnter(counter, u"U"));
    // The count runs downwards: two entries give -2, and the leave that brings it back to 0 is the
    // one that reports work to do.
    EXPECT_EQ(counter, -2);
    EXPECT_FALSE(UnitLeave(counter, u"U"));
    EXPECT_TRUE(UnitLeave(counter, u"U"));
    EXPECT_EQ(counter, 0);
}
