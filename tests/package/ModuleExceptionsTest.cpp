// C++ exceptions of the platform's classes cross module boundaries in both directions, with a
// module that has the package's start-up (its own entry, not the C runtime's).
#include "SysInit.hpp"
#include "SysUtils.hpp"

#include <gtest/gtest.h>

namespace {

// Handed to the module as a callback, so the throw happens in the test program's code.
void RaiseHere()
{
    throw EConvertError(u"from the caller");
}

void RaiseNothing() {}

// The module is loaded afresh for each test and unloaded only after the test body, when its catch
// blocks have finished with the exception objects.
class ModuleExceptionsTest : public ::testing::Test
{
protected:
    void SetUp() override { Probe = LoadModule(UTF8Decode(BPL_BIN "/exception_probe.bpl")); }
    void TearDown() override { UnloadModule(Probe); }

    // The cast checks nothing: F must match the exported function's real signature. A missing
    // export throws and does not come back as null.
    template <class F> F* Export(const char* name) const
    {
        auto* f = reinterpret_cast<F*>(GetModuleExport(Probe, name));
        if (!f)
            throw EPackageError(UTF8Decode(name) + u" is not exported");
        return f;
    }

    HINST Probe = 0;
};

TEST_F(ModuleExceptionsTest, ThrownInTheModuleIsCaughtByTheCaller)
{
    auto* raise = Export<void(const char16_t*)>("ProbeRaise");
    try {
        raise(u"from the module");
        FAIL() << "nothing was thrown";
    } catch (const Exception& e) {
        // Caught as the base class, so ClassName shows that the actual type survived the crossing.
        EXPECT_EQ(UTF8Encode(e.Message), "from the module");
        EXPECT_EQ(UTF8Encode(e.ClassName()), "EConvertError");
    }
}

TEST_F(ModuleExceptionsTest, ThrownByTheCallerIsCaughtInTheModule)
{
    auto* caught = Export<void(void (*)(), String*)>("ProbeCatch");
    // A starting text that neither call should leave behind, so both must write.
    String message = u"unset";
    caught(&RaiseHere, &message);
    EXPECT_EQ(UTF8Encode(message), "from the caller");
    caught(&RaiseNothing, &message);
    EXPECT_EQ(UTF8Encode(message), "");
}

TEST_F(ModuleExceptionsTest, ThrownByTheCallerUnwindsTheModulesFramesOnItsWay)
{
    auto* through = Export<void(void (*)())>("ProbeCallThrough");
    auto* cleanups = Export<int()>("ProbeCleanups");
    // Only differences are compared, so the counter may start anywhere.
    const int before = cleanups();
    EXPECT_THROW(through(&RaiseHere), EConvertError);
    EXPECT_EQ(cleanups(), before + 1) << "the module's frame was unwound";
    through(&RaiseNothing);
    EXPECT_EQ(cleanups(), before + 2);
}

} // namespace
