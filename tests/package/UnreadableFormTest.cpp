// The dialog's class when its form resource is damaged or missing: created through the class
// reference that the module exports, it raises the reader's error, and the half-made dialog is freed
// before the error reaches the caller.
#include "BakBMPEditor.hpp"
#include "PackageUnderTest.hpp"

#include <gtest/gtest.h>

namespace {

int LiveDialogs()
{
    int n = 0;
    for (int i = 0; i < Application->ComponentCount(); ++i)
        n += Application->Components(i)->ClassName() == u"TdvBakBMPEditor";
    return n;
}

struct UnreadableFormTest : ::testing::Test
{
    // The module's resources are read from this file from now on.
    void ResourcesFrom(const char* file)
    {
        ASSERT_NE(Record, nullptr);
        Resources = LoadModuleAsData(BinFile(file));
        Record->ResInstance = Resources;
    }
    ~UnreadableFormTest() override
    {
        if (Record)
            Record->ResInstance = Saved;
        if (Resources)
            UnloadModule(Resources);
    }

    LoadedModule Package{BinFile("zarnplenvo_121DU.bpl")};
    TClass EditorClass = Package.Export<const TMetaClass>("@Zarn_regplenvo@TdvBakBMPEditor@");
    TLibModule* Record = ModuleRecordOf(Package.Handle);
    HINST Saved = Record ? Record->ResInstance : 0;
    HINST Resources = 0;
};

} // namespace

TEST_F(UnreadableFormTest, ADamagedResourceRaisesReadErrorAndFreesTheDialog)
{
    ResourcesFrom("damaged_form.bpl");
    const int owned = Application->ComponentCount();
    EXPECT_THROW(std::unique_ptr<TObject>(EditorClass->Create(Application)), EReadError);
    EXPECT_EQ(Application->ComponentCount(), owned);
    EXPECT_EQ(LiveDialogs(), 0);
}

TEST_F(UnreadableFormTest, AMissingResourceRaisesResNotFoundAndFreesTheDialog)
{
    ResourcesFrom("zarnplenvo_121DU.satellite"); // a resource library without the form
    const int owned = Application->ComponentCount();
    try {
        std::unique_ptr<TObject>(EditorClass->Create(Application));
        FAIL() << "no EResNotFound";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(UTF8Encode(e.Message), "Resource TDVBAKBMPEDITOR not found");
    }
    EXPECT_EQ(Application->ComponentCount(), owned);
    EXPECT_EQ(LiveDialogs(), 0);
}
