// Package initialisation through a unit table: order, counters, and failure handling.
#include "SysInit.hpp"

#include <gtest/gtest.h>

namespace {

// Global because unit procedures are plain functions without arguments and have nowhere else to
// report to.
std::vector<std::string> Events;

// Each N gives a separate function, so every table entry has its own address and leaves its own
// trace.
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
    Events.push_back("init fails");
    throw EPackageError(u"unit failed");
}

TLibModule Module{};

struct PackageLoadTest : ::testing::Test
{
    void SetUp() override { Events.clear(); }
};

} // namespace

TEST_F(PackageLoadTest, InitialisesInTableOrderAndFinalisesInReverse)
{
    // Unit 2 has nothing to initialise and unit 3 nothing to finalise. Unit 2 leaves no event on
    // loading but still counts as initialised, so its finalisation runs.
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
    // The third unit fails: its own Fini<3> is not run, the fourth is never reached, and the first
    // two are undone in reverse.
    const PackageUnitEntry units[] = {
        {&Init<1>, &Fini<1>}, {&Init<2>, &Fini<2>}, {&Failing, &Fini<3>}, {&Init<4>, &Fini<4>}};
    const PackageInfoTable table{4, units, {}};
    EXPECT_THROW(PackageLoad(&table, &Module), EPackageError);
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
    // The plus turns the captureless lambda into the plain function pointer that a table entry
    // takes.
    static void (*fail)() = +failingFini;
    const PackageUnitEntry units[] = {{&Init<1>, &Fini<1>}, {&Init<2>, fail}, {&Init<3>, &Fini<3>}};
    const PackageInfoTable table{3, units, {}};
    PackageLoad(&table, &Module);
    Events.clear();
    EXPECT_THROW(PackageUnload(&table, &Module), EPackageError);
    // The failure in the middle does not keep unit 1 from being finalised; the exception comes out
    // only after that.
    EXPECT_EQ(Events, (std::vector<std::string>{"fini 3", "fini fails", "fini 1"}));
}

TEST(UnitCounter, RunsTheWorkOnceHoweverManyPackagesNameTheUnit)
{
    int counter = 0;
    EXPECT_TRUE(UnitEnter(counter, u"U"));
    EXPECT_FALSE(UnitEnter(counter, u"U"));
    // The counter runs downwards: two entries take it from 0 to -2, and two leaves bring it back.
    // Only the first entry and the last leave return true, which tells the caller to do the work.
    EXPECT_EQ(counter, -2);
    EXPECT_FALSE(UnitLeave(counter, u"U"));
    EXPECT_TRUE(UnitLeave(counter, u"U"));
    EXPECT_EQ(counter, 0);
}
