// The background image editor's Edit through the headless backend: what the dialog shows, what
// OK writes back and in which order, what Cancel leaves alone, and that the dialog is freed on
// every path.
#include "ComponentProperties.hpp"
#include "ConformanceCorpus.hpp"
#include "HeadlessInput.hpp"
#include "LabelledCase.hpp"
#include "ObservingBackend.hpp"
#include "PackageUnderTest.hpp"
#include "PropertyEditorRegistry.hpp"
#include "ZarnChart.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

const std::string Bitmap = BMPSUITE_DIR "/g/pal8.bmp"; // 127 x 64

// Counts by class name among the components that Application owns; each comparison adds 0 or 1. A
// dialog with another owner, or none, would not be counted.
int LiveDialogs()
{
    int n = 0;
    for (int i = 0; i < Application->ComponentCount(); ++i)
        n += Application->Components(i)->ClassName() == u"TdvBakBMPEditor";
    return n;
}

// A chart whose background image property the test controls: which object it holds, and a read
// that fails. Each read notes whether a dialog exists at that moment.
class TTestChart : public TDravon
{
    PUBLISHED_CLASS(TTestChart, TDravon);

public:
    using TDravon::TDravon;
    TBakGndImg* GetImage() const
    {
        // Noted before the throw, so the last entry belongs to the failing read. The list's size
        // is also the number of the current read, counted from 1.
        DialogsAtRead.push_back(LiveDialogs());
        if (static_cast<int>(DialogsAtRead.size()) == FailingRead)
            throw EInvalidOperation(u"image unavailable");
        return Current;
    }
    TBakGndImg* Current = nullptr;
    // The number of the read that throws, counted from 1. Zero disables it, since the list already
    // holds an entry when the two are compared.
    int FailingRead = 0;
    mutable std::vector<int> DialogsAtRead;
};
// Published under the name that the fixture's Edit looks up, so the editor's reads of the property
// arrive in GetImage. It has no setter: the editor changes the image's own properties, not this
// one.
PUBLISHED_TABLE(TTestChart, Fields{}, Methods{},
                Properties{Property(u"BackImage", &TTestChart::GetImage, nullptr)})

// The designer that the editor reports to: when it was told of a change, counted in setter calls.
class TRecordingDesigner : public IDesigner
{
public:
    explicit TRecordingDesigner(const std::vector<std::string>& calls) : FCalls(calls) {}
    // Stores how many setters had run at this moment: a list of just 3 means one notice, after the
    // third setter.
    void Modified() override { ToldAfter.push_back(FCalls.size()); }
    std::vector<std::size_t> ToldAfter;

private:
    const std::vector<std::string>& FCalls;
};

// Prepares the image without going through the write observer. Tests that expect an empty call log
// after Store and Edit rely on that.
void Store(TBakGndImg& image, const std::string& name, bool includePath, TBkgFill fill)
{
    image.Name = UTF8Decode(name);
    image.IncldPath = includePath;
    image.FillMode = fill;
}

// Gives each test a fresh chart, an observing window backend and a log of property writes. A test
// prepares the image with Store, runs Edit with a script, then compares Calls, Targets and the
// designer's notices. OnSetter lets a test step in at a given setter, to throw or to swap the
// image.
class BakGndEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetWindowBackend(&Backend);
        // The call is logged before OnSetter runs, so a setter made to throw still appears in
        // Calls and Targets. An instance that is no TBakGndImg is logged as null and fails the
        // comparison of targets.
        SetPropertyWriteObserver([this](TPersistent& instance, const String& setter, const String& value) {
            Calls.push_back(UTF8Encode(setter + u"(" + value + u")"));
            Targets.push_back(dynamic_cast<TBakGndImg*>(&instance));
            if (OnSetter)
                OnSetter(setter);
        });
    }
    void TearDown() override
    {
        // The observer captures this fixture and the backend is one of its members, so both must
        // be unhooked before the fixture goes. Clearing the input drops script lines a test left
        // unplayed, which the next test would otherwise inherit.
        SetPropertyWriteObserver(nullptr);
        SetWindowBackend(nullptr);
        HeadlessInput::Clear();
    }

    // Runs the editor of the component's background image with the input script. However Edit
    // ends, the dialog and what it owns must be gone afterwards.
    void Edit(TComponent* chart, const std::string& script)
    {
        HeadlessInput::Load(UTF8Decode(script));
        auto editor = CreatePropertyEditor(&Designer, chart, GetPropInfo(chart, u"BackImage"));
        // Proves that the registry picked the package's own editor. A failed ASSERT leaves only
        // this helper, not the calling test.
        ASSERT_EQ(editor->ClassType(), Package.RegisteredEditor());
        // The check sits in a destructor so that it runs both when Edit returns and when an
        // exception passes through. Owned is counted when the object is made, just before the
        // editor runs. The sentinel is consulted only if a dialog was shown, as some tests fail
        // before that.
        struct FreedCheck
        {
            const TObservingBackend& Backend;
            int Owned = Application->ComponentCount();
            ~FreedCheck()
            {
                EXPECT_EQ(Application->ComponentCount(), Owned) << "the dialog outlived Edit";
                if (Backend.Shows) {
                    EXPECT_TRUE(Backend.SentinelFreed) << "the dialog's components outlived Edit";
                }
            }
        } check{Backend};
        editor->Edit();
    }

    // Members are destroyed in reverse order: Root goes early and takes the charts it owns with
    // it, while the package stays registered to the last.
    TRegisteredPackage Package;
    TObservingBackend Backend;
    std::vector<std::string> Calls;
    // Holds a reference to Calls, which therefore has to be declared above it.
    TRecordingDesigner Designer{Calls};
    std::vector<TBakGndImg*> Targets;
    std::function<void(const String& setter)> OnSetter;
    TComponent Root{nullptr};
    TDravon* Chart = new TDravon(&Root);
    TBakGndImg& Image = *Chart->GetBackImage();
};

// One stored state and what the dialog should make of it. Shown serves twice: as the text in the
// fill-mode box and as the value expected in the SetFillMode call.
struct StoredCase : TLabelledCase
{
    std::string Name;
    bool IncludePath;
    TBkgFill Fill;
    std::string Shown;      // the fill-mode text
    std::string Dimensions; // of the preview
};

class OkWithoutChange : public BakGndEdit, public ::testing::WithParamInterface<StoredCase>
{};

} // namespace

TEST_P(OkWithoutChange, ShowsTheStoredValuesAndWritesThemBackOnceEachInOrder)
{
    const StoredCase& c = GetParam();
    // Only the cases that use the corpus picture need it. Without this check a missing corpus
    // would look like wrong preview dimensions.
    if (c.Name == Bitmap) {
        ASSERT_TRUE(ConformanceCorpusPresent());
    }
    Store(Image, c.Name, c.IncludePath, c.Fill);
    Edit(Chart, "click SBOK\n");

    // The backend's record is examined, not the dialog, which is already freed when Edit returns.
    EXPECT_EQ(Backend.View.ClassName, "TdvBakBMPEditor");
    EXPECT_TRUE(Backend.View.OwnedByApplication);
    EXPECT_EQ(Backend.View.FillMode, c.Shown);
    EXPECT_EQ(Backend.View.IncludePath, c.IncludePath);
    EXPECT_EQ(Backend.View.Name, c.Name);
    EXPECT_EQ(Backend.View.Dimensions, c.Dimensions);
    EXPECT_TRUE(Backend.Reports.empty());
    const std::string flag = c.IncludePath ? "True" : "False";
    EXPECT_EQ(Calls, (std::vector<std::string>{"SetIncldPath(" + flag + ")", "SetName(" + c.Name + ")",
                                               "SetFillMode(" + c.Shown + ")"}));
    // Round brackets make a list of three pointers to the chart's image, one for each setter.
    EXPECT_EQ(Targets, (std::vector<TBakGndImg*>(3, &Image)));
    EXPECT_EQ(Image.FillMode, c.Fill);
    EXPECT_EQ(Designer.ToldAfter, std::vector<std::size_t>{3})
        << "the designer learns of the change once, last";
}

INSTANTIATE_TEST_SUITE_P(
    StoredValues, OkWithoutChange,
    ::testing::Values(StoredCase{"FullPathIncluded", Bitmap, true, bfSimple, "bfSimple", "127  X  64"},
                      StoredCase{"FullPathWithIncludePathOff", Bitmap, false, bfStretch, "bfStretch",
                                 "127  X  64"},
                      StoredCase{"TileRoundTrip", Bitmap, true, bfTile, "bfTile", "127  X  64"},
                      StoredCase{"EmptyName", "", false, bfSimple, "bfSimple", "0  X  0"},
                      StoredCase{"BareNameNotFound", "pal8.bmp", false, bfTile, "bfTile", "0  X  0"},
                      StoredCase{"UnreadableFile", BPL_SOURCE_DIR "/CMakeLists.txt", true, bfSimple,
                                 "bfSimple", "0  X  0"}),
    CaseLabel());

// The value 7 matches none of the three modes, so no text is put in the box and it keeps the one
// stored in the form, CBFillMode.
TEST_F(BakGndEdit, AFillModeOutsideTheEnumerationKeepsTheFormsText)
{
    Store(Image, "", false, static_cast<TBkgFill>(7));
    Edit(Chart, "click SBCancel\n");
    EXPECT_EQ(Backend.View.FillMode, "CBFillMode");
}

namespace {
struct Ending : TLabelledCase
{
    std::string Script;
};
class EndsWithoutOk : public BakGndEdit, public ::testing::WithParamInterface<Ending>
{};
} // namespace

TEST_P(EndsWithoutOk, WritesNothing)
{
    // The start values are a real name, a set flag and bfTile, so that a write of empty or cleared
    // values would show up below.
    Store(Image, Bitmap, true, bfTile);
    Edit(Chart, GetParam().Script);
    EXPECT_EQ(Backend.Shows, 1);
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(UTF8Encode(Image.Name), Bitmap);
    EXPECT_TRUE(Image.IncldPath);
    EXPECT_EQ(Image.FillMode, bfTile);
    EXPECT_TRUE(Designer.ToldAfter.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EndsWithoutOk,
    ::testing::Values(
        Ending{"Cancel", "click SBCancel\n"}, Ending{"Close", "close\n"},
        Ending{"CancelAfterChanges", "type EdName other.bmp\nchoose CBFillMode bfSimple\nclick SBCancel\n"},
        Ending{"CloseAfterLoading", "click SBLoadBMP\nanswer " BMPSUITE_DIR "/g/rgb24.bmp\nclose\n"}),
    CaseLabel());

namespace {
struct FillText
{
    std::string Typed;
    std::string Written;
};
// Without this, the test library would print the struct as raw bytes. The quotes make blanks at
// either end visible, which is the whole difference between some of the cases.
void PrintTo(const FillText& c, std::ostream* os)
{
    *os << "'" << c.Typed << "'";
}
class TypedFillMode : public BakGndEdit, public ::testing::WithParamInterface<FillText>
{};
} // namespace

// The comparison is exact, so another case or an extra blank already gives bfStretch, as does the
// form's untouched text CBFillMode. The image starts as bfSimple, so a bfStretch in the log can
// only come from the typed text.
TEST_P(TypedFillMode, SelectsStretchUnlessExactlySimpleOrTile)
{
    Store(Image, "", false, bfSimple);
    Edit(Chart, "type CBFillMode " + GetParam().Typed + "\nclick SBOK\n");
    ASSERT_EQ(Calls.size(), 3u);
    EXPECT_EQ(Calls[2], "SetFillMode(" + GetParam().Written + ")");
}

INSTANTIATE_TEST_SUITE_P(Texts, TypedFillMode,
                         ::testing::Values(FillText{"bfSimple", "bfSimple"}, FillText{"bfTile", "bfTile"},
                                           FillText{"bfStretch", "bfStretch"},
                                           FillText{"bfsimple", "bfStretch"}, FillText{"BFTILE", "bfStretch"},
                                           FillText{" bfSimple", "bfStretch"},
                                           FillText{"bfTile ", "bfStretch"}, FillText{"", "bfStretch"},
                                           FillText{"stretch it", "bfStretch"},
                                           FillText{"CBFillMode", "bfStretch"}));

// With the include-path box off, loading shows the bare name in lower case, here pal8.bmp, and
// that text is what reaches SetName. The folder is lost on purpose of the flag, not kept in the
// image.
TEST_F(BakGndEdit, OkWritesTheNameAsShownNotTheFullName)
{
    Store(Image, "", false, bfSimple);
    Edit(Chart, "click SBLoadBMP\nanswer " + Bitmap + "\nclick SBOK\n");
    const std::string bare = UTF8Encode(ExtractFileName(LowerCase(UTF8Decode(Bitmap))));
    EXPECT_EQ(Calls, (std::vector<std::string>{"SetIncldPath(False)", "SetName(" + bare + ")",
                                               "SetFillMode(bfSimple)"}));
}

// The order of the setters decides what survives a failure: the flag is already written, the name
// raises and the fill mode is never reached. The designer is still told, after two calls, before
// the exception leaves Edit.
TEST_F(BakGndEdit, ASetterThatRaisesEndsTheWriteBackAndTheExceptionGoesOn)
{
    Store(Image, "old.bmp", false, bfTile);
    OnSetter = [](const String& setter) {
        if (setter == u"SetName")
            throw EPropertyError(u"name refused");
    };
    try {
        Edit(Chart, "click CBIncldPath\nclick SBOK\n");
        FAIL() << "Edit returned";
    } catch (const EPropertyError& e) {
        EXPECT_EQ(UTF8Encode(e.Message), "name refused");
    }
    EXPECT_EQ(Calls, (std::vector<std::string>{"SetIncldPath(True)", "SetName(old.bmp)"}));
    EXPECT_EQ(Designer.ToldAfter, std::vector<std::size_t>{2}) << "what was written is a change too";
    EXPECT_TRUE(Image.IncldPath);
    EXPECT_EQ(UTF8Encode(Image.Name), "old.bmp");
    EXPECT_EQ(Image.FillMode, bfTile);
}

TEST_F(BakGndEdit, AnExceptionWhileShowingFreesTheDialogAndGoesOn)
{
    // The script neither confirms nor closes, so the input runs out while the dialog is open and
    // the backend raises from within the modal loop.
    EXPECT_THROW(Edit(Chart, "type EdName new.bmp\n"), EInputScriptError);
    EXPECT_EQ(Backend.Shows, 1);
    EXPECT_TRUE(Calls.empty());
    EXPECT_TRUE(Designer.ToldAfter.empty());
}

TEST_F(BakGndEdit, AnExceptionWhileFillingFreesTheDialogAndGoesOn)
{
    auto* chart = new TTestChart(&Root);
    TBakGndImg image;
    chart->Current = &image;
    // Read 1 fetches the image before the dialog exists; reads 2 to 4 fill it, so these are the
    // ones that could leave a dialog behind.
    for (int failing : {2, 3, 4}) { // the fill mode, the include-path flag, the name
        SCOPED_TRACE(failing);
        // The list's size numbers the reads, so it has to start empty in each round or FailingRead
        // would never match.
        chart->DialogsAtRead.clear();
        chart->FailingRead = failing;
        EXPECT_THROW(Edit(chart, "click SBOK\n"), EInvalidOperation);
        EXPECT_EQ(chart->DialogsAtRead.back(), 1) << "the failing read came before the dialog";
        EXPECT_EQ(LiveDialogs(), 0);
        EXPECT_EQ(Backend.Shows, 0);
        EXPECT_TRUE(Calls.empty());
        EXPECT_TRUE(Designer.ToldAfter.empty());
    }
}

TEST_F(BakGndEdit, EachSetterFetchesTheImageObjectAfresh)
{
    auto* chart = new TTestChart(&Root);
    TBakGndImg first, second;
    Store(first, "first.bmp", true, bfTile);
    chart->Current = &first;
    // Swapping the object during the first setter tells the two designs apart: an editor that kept
    // its first pointer would log the same target three times.
    OnSetter = [&](const String& setter) {
        if (setter == u"SetIncldPath")
            chart->Current = &second;
    };
    Edit(chart, "click SBOK\n");
    EXPECT_EQ(Targets, (std::vector<TBakGndImg*>{&first, &second, &second}));
    // The second image receives the first one's name and mode, because the values come from the
    // dialog, filled before the swap.
    EXPECT_EQ(UTF8Encode(second.Name), "first.bmp");
    EXPECT_EQ(second.FillMode, bfTile);
}

TEST_F(BakGndEdit, APropertyWithoutAnImageObjectRaisesAndOpensNoDialog)
{
    auto* chart = new TTestChart(&Root);
    try {
        Edit(chart, "click SBOK\n");
        FAIL() << "Edit returned";
    } catch (const EPropertyError& e) {
        EXPECT_NE(UTF8Encode(e.Message).find("BackImage"), std::string::npos) << UTF8Encode(e.Message);
    }
    // Exactly one read, made with no dialog alive. The script's single line is also still waiting
    // below, so nothing was played.
    EXPECT_EQ(chart->DialogsAtRead, std::vector<int>{0}) << "a dialog existed while Edit read the property";
    EXPECT_EQ(Backend.Shows, 0);
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(HeadlessInput::Remaining(), 1);
}

TEST_F(BakGndEdit, ADamagedFormResourceRaisesBeforeAnyDialogShowsAndFreesIt)
{
    // The package's resources come from a library whose dialog form is cut short.
    TLibModule* record = ModuleRecordOf(FindClassHInstance(Package.RegisteredEditor()));
    ASSERT_NE(record, nullptr);
    const HINST damaged = LoadModuleAsData(BinFile("damaged_form.bpl"));
    struct Restore
    {
        TLibModule* Record;
        HINST Saved, Damaged;
        // The record gets its old handle back before the damaged library is unloaded, so it never
        // points to a module that is gone. This also runs when the test ends early.
        ~Restore()
        {
            Record->ResInstance = Saved;
            UnloadModule(Damaged);
        }
    } restore{record, record->ResInstance, damaged};
    record->ResInstance = damaged;

    Store(Image, Bitmap, true, bfTile);
    EXPECT_THROW(Edit(Chart, "click SBOK\n"), EReadError); // Edit's check: nothing outlived it
    EXPECT_EQ(LiveDialogs(), 0);
    EXPECT_EQ(Backend.Shows, 0);
    EXPECT_TRUE(Calls.empty());
    EXPECT_TRUE(Designer.ToldAfter.empty());
}
