/*
 * Checks that reading a form stream into a live root component creates, names, parents and binds
 * what the stream holds, and that a failed read leaves nothing behind. Form text is turned into
 * binary and read into a root that the test makes itself; the root's fields, its component list
 * and TLiveCounter are then inspected. The fixture registers the child classes and colour names
 * before a test and removes them after it, since the reader finds both by name. Failures come from
 * dialogs broken in one place, from names already taken and from a stream cut short at each of its
 * bytes.
 */
#include "FormReader.hpp"
#include "FormTestClasses.hpp"
#include "FormTestData.hpp"
#include "FormText.hpp"

#include <gtest/gtest.h>

namespace {

// TStreamRoot is not registered, because the test makes the root and hands it over; registration
// serves the classes that the reader must find from a name in the stream. TStreamFont is
// registered although it is no component, so that a stream naming it as a child gets "is not a
// component class" rather than "not found".
class FormReader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterClasses({ClassOf<TStreamChild>(), ClassOf<TStreamOther>(), ClassOf<TStreamFont>()});
        RegisterStreamColors();
    }
    void TearDown() override
    {
        // Undoes SetUp in full, so that no class or colour name stays known to tests that run
        // later in the same process.
        UnRegisterClass(ClassOf<TStreamChild>());
        UnRegisterClass(ClassOf<TStreamOther>());
        UnRegisterClass(ClassOf<TStreamFont>());
        UnregisterStreamColors();
    }

    // Goes through the binary form, so what these tests exercise is the reader of binary streams.
    // The text must therefore be well formed: a syntax error would come from the conversion,
    // before the root is touched.
    static void Read(TComponent* root, const std::string& text)
    {
        ReadRootComponent(root, ObjectTextToBinary(text));
    }
};

// DialogWithFirstChild stops inside First, so the first "end" here closes First and the last one
// closes the root. Second adds an integer for a floating-point property, a colour given as a
// number and a reference to the root itself.
const std::string DialogText = DialogWithFirstChild + R"(  end
  object Second: TStreamChild
    Ratio = 3
    Font.Color = 255
    Buddy = Dialog
  end
end
)";

// One read of a whole dialog, checked from the outside in: the root and its fields, then First
// with its sub-objects, then the handler, then Second.
TEST_F(FormReader, BindsFieldsHandlersReferencesAndProperties)
{
    TStreamRoot root;
    Read(&root, DialogText);
    EXPECT_EQ(root.GetName(), u"Dialog");
    EXPECT_EQ(root.Caption, u"Pick an image");
    ASSERT_NE(root.First, nullptr);
    ASSERT_NE(root.Second, nullptr);
    EXPECT_EQ(root.ComponentCount(), 2);
    EXPECT_EQ(root.Components(0), root.First);
    EXPECT_EQ(root.Components(1), root.Second);

    const TStreamChild& first = *root.First;
    EXPECT_EQ(first.GetName(), u"First");
    EXPECT_EQ(first.GetOwner(), &root);
    EXPECT_EQ(first.Parent, &root);
    EXPECT_EQ(first.Count, -300);
    EXPECT_EQ(first.Caption, u"caf\u00e9");
    EXPECT_FALSE(first.Enabled);
    EXPECT_EQ(first.Align, TStreamAlign::alClient);
    // Sets are compared as bit masks: 0b101 means that bits 0 and 2 are on and no other, and the
    // font style 0b010 below has only bit 1.
    EXPECT_EQ(static_cast<unsigned>(first.Anchors), 0b101u);
    EXPECT_EQ(first.Ratio, 2.5);
    EXPECT_EQ(first.GetFont()->Size, 12);
    EXPECT_EQ(static_cast<unsigned>(first.GetFont()->Style), 0b010u);
    EXPECT_EQ(static_cast<int>(first.GetFont()->Color), clStreamFace);
    EXPECT_EQ(first.GetItems()->Items(), (std::vector<String>{u"one", u"two"}));
    EXPECT_EQ(first.GetGlyph()->Bytes, (TBytes{0x42, 0x4D, 0x00, 0x01}));
    EXPECT_EQ(first.Buddy, root.Second); // a reference to a component read later

    ASSERT_TRUE(first.OnClick);
    // Calling the handler shows which object it is bound to: the sender has to arrive in this
    // root's Clicked, which a method bound to another instance would not set.
    first.OnClick(root.Second);
    EXPECT_EQ(root.Clicked, root.Second);

    // The stream holds the integer 3 here, which the reader widens for a property of type Double.
    EXPECT_EQ(root.Second->Ratio, 3.0);
    EXPECT_EQ(static_cast<int>(root.Second->GetFont()->Color), clStreamRed);
    // The root's own name, Dialog, is a valid target for a reference, not just the names of its
    // children.
    EXPECT_EQ(root.Second->Buddy, &root);
}

TEST_F(FormReader, NestedChildrenAreOwnedByTheRootAndParentedByTheirContainer)
{
    TStreamRoot root;
    Read(&root, "object R: TStreamRoot\n"
                "  object First: TStreamChild\n"
                "    object Inner: TStreamChild\n"
                "      object Innermost: TStreamOther\n"
                "      end\n"
                "    end\n"
                "  end\n"
                "end\n");
    // Three at three different depths: the root owns them all, while Parent follows the nesting.
    // That is why FindComponent on the root reaches even Innermost.
    ASSERT_EQ(root.ComponentCount(), 3);
    auto* inner = dynamic_cast<TStreamChild*>(root.FindComponent(u"Inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetOwner(), &root);
    EXPECT_EQ(inner->Parent, root.First);
    EXPECT_EQ(root.FindComponent(u"Innermost")->GetOwner(), &root);
    EXPECT_EQ(root.First->Parent, &root);
}

// The stream may name the root's own class or one that it descends from, in any letter case.
// TComponent is accepted for a TStreamRoot as an ancestor; TStreamDerivedRoot is refused for a
// plain TStreamRoot because it is a descendant, and TStreamChild because it is neither.
TEST_F(FormReader, StreamRootClassIsTheRootsClassOrAnAncestor)
{
    const struct
    {
        const char* streamClass;
        // Reads into a TStreamDerivedRoot when true, otherwise into a TStreamRoot.
        bool derivedRoot;
        bool accepted;
    } cases[] = {
        {"TStreamRoot", false, true}, {"tstreamroot", false, true},         {"TStreamRoot", true, true},
        {"TComponent", false, true},  {"TStreamDerivedRoot", false, false}, {"TStreamChild", false, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TStreamRoot> root =
            c.derivedRoot ? std::make_unique<TStreamDerivedRoot>() : std::make_unique<TStreamRoot>();
        const std::string text = std::string("object R: ") + c.streamClass + "\n  Caption = 'x'\nend\n";
        if (c.accepted) {
            EXPECT_NO_THROW(Read(root.get(), text)) << c.streamClass;
            EXPECT_EQ(root->Caption, u"x") << c.streamClass;
        } else {
            try {
                Read(root.get(), text);
                ADD_FAILURE() << c.streamClass << " accepted";
            } catch (const EReadError& e) {
                EXPECT_NE(e.Message.find(u"holds class " + Ascii(c.streamClass)), String::npos);
            }
            // The caption stays empty because the class is checked before any property is set; a
            // later check would leave "x" here.
            EXPECT_EQ(root->Caption, u"") << c.streamClass;
        }
    }
}

// Each case writes one property line into First and tests the result with its own predicate. The
// integer cases sit on both limits of 32 bits: $7FFFFFFF is 2147483647, and -2147483648 is the
// lowest value. For Accel, a one-character string, a character code such as #$20AC and the plain
// integer 65 (u'A') all give a character.
TEST_F(FormReader, ValuesConvertByThePropertysType)
{
    const struct
    {
        const char* property;
        const char* value;
        std::function<bool(const TStreamChild&)> holds;
    } cases[] = {
        {"Count", "$7FFFFFFF", [](const TStreamChild& c) { return c.Count == INT32_MAX; }},
        {"Count", "-2147483648", [](const TStreamChild& c) { return c.Count == INT32_MIN; }},
        {"Ratio", "7", [](const TStreamChild& c) { return c.Ratio == 7.0; }},
        {"Ratio", "0.5s", [](const TStreamChild& c) { return c.Ratio == 0.5; }},
        {"Ratio", "1.25c", [](const TStreamChild& c) { return c.Ratio == 1.25; }},
        {"Ratio", "2.5f", [](const TStreamChild& c) { return c.Ratio == 2.5; }},
        {"Accel", "'x'", [](const TStreamChild& c) { return c.Accel == TStreamChar{u'x'}; }},
        {"Accel", "#$20AC", [](const TStreamChild& c) { return c.Accel == TStreamChar{0x20AC}; }},
        {"Accel", "65", [](const TStreamChild& c) { return c.Accel == TStreamChar{u'A'}; }},
        {"Enabled", "True", [](const TStreamChild& c) { return c.Enabled; }},
        {"Align", "ALTOP", [](const TStreamChild& c) { return c.Align == TStreamAlign::alTop; }},
        {"Anchors", "[]", [](const TStreamChild& c) { return static_cast<unsigned>(c.Anchors) == 0; }},
        {"Caption", "'x'#$20AC", [](const TStreamChild& c) { return c.Caption == u"x\u20ac"; }},
        {"Buddy", "nil", [](const TStreamChild& c) { return c.Buddy == nullptr; }},
        {"Buddy", "R", [](const TStreamChild& c) { return c.Buddy == c.GetOwner(); }},
        {"OnClick", "nil", [](const TStreamChild& c) { return !c.OnClick; }},
        {"Font.Color", "clStreamRed",
         [](const TStreamChild& c) { return static_cast<int>(c.GetFont()->Color) == clStreamRed; }},
        {"Items.Strings", "()", [](const TStreamChild& c) { return c.GetItems()->Count() == 0; }},
    };
    for (const auto& c : cases) {
        TStreamRoot root;
        // The fixed lines first give First values that the case must replace. Without them "Buddy
        // = nil", "OnClick = nil" and "Items.Strings = ()" would pass on a fresh child even if the
        // reader ignored them. The line under test comes last, so it has to win over the earlier
        // one for the same property.
        Read(&root,
             std::string("object R: TStreamRoot\n  object First: TStreamChild\n    Enabled = False\n") +
                 "    Buddy = First\n    OnClick = FirstClick\n    Items.Strings = ('a')\n    " + c.property +
                 " = " + c.value + "\n  end\nend\n");
        ASSERT_NE(root.First, nullptr);
        EXPECT_TRUE(c.holds(*root.First)) << c.property << " = " << c.value;
    }
}

// Each case breaks a valid dialog in one place.
struct FailureCase
{
    const char* label;
    std::string text;
    // A part of the expected message, found anywhere in it, so a case can leave out the path or
    // the ending.
    const char16_t* message;
};

// Second and its nested Inner come before First, so components at two levels already exist when a
// line in First fails, and the cleanup has something to free. `firstBody` and `after` are whole
// lines with their own indentation and line ends; `after` stands between First's end and the
// root's.
std::string Dialog(const std::string& firstBody, const std::string& after = "")
{
    return "object Dialog: TStreamRoot\n"
           "  object Second: TStreamChild\n"
           "    object Inner: TStreamChild\n"
           "    end\n"
           "  end\n"
           "  object First: TStreamChild\n" +
           firstBody + "  end\n" + after + "end\n";
}

// The dialog with one more line in First.
std::string DialogFirstWith(const std::string& line)
{
    return Dialog("    " + line + "\n");
}

// The dialog with one more child, empty, after First: `header` is its first line.
std::string DialogEndingWith(const std::string& header)
{
    return Dialog("", "  " + header + "\n  end\n");
}

TEST_F(FormReader, ErrorsNameTheProblemAndFreeEverythingCreated)
{
    // Several cases sit one past a limit: 2147483648 follows the largest Integer and 65536 the
    // largest 16-bit character. The path in a message starts at the component that has the
    // property, so an error in Deep inside First reads "Deep.Count". The duplicate name shows that
    // names are unique across the whole tree: Inner is nested in Second, yet a direct child of the
    // root may not take its name.
    const FailureCase cases[] = {
        {"unknown class", DialogEndingWith("object Third: TNoSuchClass"), u"Class TNoSuchClass not found"},
        {"not a component class", DialogEndingWith("object Third: TStreamFont"),
         u"Class TStreamFont is not a component class"},
        {"unknown property", DialogFirstWith("Bogus = 1"),
         u"Error reading First.Bogus: Property Bogus does not exist in class TStreamChild"},
        {"unknown sub-property", DialogFirstWith("Font.Weight = 1"),
         u"Error reading First.Font.Weight: Property Weight does not exist in class TStreamFont"},
        {"unknown sub-object", DialogFirstWith("Pen.Width = 1"),
         u"Property Pen does not exist in class TStreamChild"},
        {"dotted through an integer", DialogFirstWith("Count.Value = 1"),
         u"Property Count of class TStreamChild is not an object"},
        {"string for an integer", DialogFirstWith("Count = 'x'"),
         u"Count of type Integer expects an integer, the stream has vaString"},
        {"integer for a string", DialogFirstWith("Caption = 5"),
         u"Caption of type string expects a string, the stream has vaInt8"},
        {"integer for a Boolean", DialogFirstWith("Enabled = 1"),
         u"Enabled of type Boolean expects True or False, the stream has vaInt8"},
        {"Boolean for an enumeration", DialogFirstWith("Align = True"),
         u"Align of type TStreamAlign expects an identifier, the stream has vaTrue"},
        {"two characters for one", DialogFirstWith("Accel = 'xy'"),
         u"Accel of type TStreamChar expects one character, the stream has vaString"},
        {"character code out of range", DialogFirstWith("Accel = 65536"),
         u"Value 65536 is not a character of type TStreamChar"},
        {"identifier for a float", DialogFirstWith("Ratio = big"), u"Ratio of type Double expects a number"},
        {"list for a set", DialogFirstWith("Anchors = (1)"), u"Anchors of type TStreamStyles expects a set"},
        {"string for a component", DialogFirstWith("Buddy = 'Second'"), u"expects a component name or nil"},
        {"integer for a method", DialogFirstWith("OnClick = 1"),
         u"expects a method name, the stream has vaInt8"},
        {"integer out of range", DialogFirstWith("Count = 2147483648"),
         u"Value 2147483648 is out of range for type Integer"},
        {"unknown enumeration value", DialogFirstWith("Align = alNowhere"),
         u"alNowhere is not a value of type TStreamAlign"},
        {"unknown set element", DialogFirstWith("Anchors = [fsBold, fsStrike]"),
         u"fsStrike is not an element of TStreamStyle"},
        {"unknown colour constant", DialogFirstWith("Font.Color = clNoSuch"),
         u"clNoSuch is not a constant of type TStreamColor"},
        {"identifier without constants", DialogFirstWith("Count = clStreamRed"),
         u"clStreamRed is not a constant of type Integer"},
        {"unknown handler", DialogFirstWith("OnClick = Unpublished"),
         u"Method Unpublished not found in class TStreamRoot"},
        {"unknown component", DialogFirstWith("Buddy = Nobody"),
         u"Error reading First.Buddy: Component Nobody not found"},
        {"reference of the wrong class", DialogFirstWith("Other = Second"),
         u"Component Second is a TStreamChild, not a TStreamOther"},
        {"strings of the wrong kind", DialogFirstWith("Items.Strings = (1)"),
         u"Strings expects a list of strings, item 0 is vaInt8"},
        {"binary of the wrong kind", DialogFirstWith("Glyph.Data = 'x'"),
         u"Property Data expects binary data, the stream has vaString"},
        {"field of another class",
         "object Dialog: TStreamRoot\n  object First: TStreamChild\n  end\n  object Second: TStreamOther\n  "
         "end\nend\n",
         u"Field Second of TStreamRoot has class TStreamChild, but the stream's Second is a TStreamOther"},
        {"duplicate name", DialogEndingWith("object Inner: TStreamOther"), u"already exists"},
        {"name that is not an identifier", DialogEndingWith("object In.ner: TStreamOther"),
         u"Component name \"In.ner\" is not a valid identifier"},
        {"missing inherited component", DialogEndingWith("inherited Third: TStreamChild"),
         u"Inherited component Third of class TStreamChild not found"},
        {"error in a nested child", Dialog("    object Deep: TStreamChild\n      Count = 'x'\n    end\n"),
         u"Error reading Deep.Count"},
    };
    for (const auto& c : cases) {
        // Taken before the root is made and compared while the root is still alive. The counter
        // therefore has to come back through the cleanup of the failed read, not through the
        // root's destructor.
        const int liveBefore = TLiveCounter::Live;
        TStreamRoot root;
        try {
            Read(&root, c.text);
            ADD_FAILURE() << c.label << ": no error";
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message.find(c.message), String::npos) << c.label << ": " << UTF8Encode(e.Message);
        }
        EXPECT_EQ(TLiveCounter::Live, liveBefore) << c.label;
        EXPECT_EQ(root.ComponentCount(), 0) << c.label;
        // The fields were set while First and Second were created, so they must be null again, or
        // they would point to freed components.
        EXPECT_EQ(root.First, nullptr) << c.label;
        EXPECT_EQ(root.Second, nullptr) << c.label;
    }
}

// While it is read, gives a new component of its owner the name it is set to: what the reader knew of
// its root's names is then out of date.
class TStreamNamer : public TComponent
{
    PUBLISHED_CLASS(TStreamNamer, TComponent);

public:
    explicit TStreamNamer(TComponent* owner) : TComponent(owner) {}
    const String& GetTakes() const { return FTakes; }
    // Runs in the middle of a read, when the stream sets Takes. The new component belongs to this
    // one's owner, which is the root being read, so no pointer to it is kept here.
    void SetTakes(const String& name)
    {
        FTakes = name;
        (new TStreamOther(GetOwner()))->SetName(name);
    }

private:
    String FTakes;
};

// Publishes Takes with its setter, which is what lets a stream line such as "Takes = 'Late'" call
// SetTakes.
PUBLISHED_TABLE(TStreamNamer, Fields{}, Methods{},
                Properties{Property(u"Takes", &TStreamNamer::GetTakes, &TStreamNamer::SetTakes)})

// Many children named as they are read, and a name taken already, however it was taken, refused.
TEST_F(FormReader, EachNameIsUniqueAmongTheRootsComponents)
{
    // Registered here and not in the fixture, as no other test uses this class; the last line of
    // the test removes it.
    RegisterClass(ClassOf<TStreamNamer>());
    std::string children;
    for (int i = 0; i < 300; ++i)
        children += "  object Child" + std::to_string(i) + ": TStreamOther\n  end\n";
    // Puts `more` after the 300 children, so a clashing name is met only once all of those have
    // been read.
    const auto form = [&](const std::string& more) {
        return "object R: TStreamRoot\n" + children + more + "end\n";
    };
    {
        TStreamRoot root;
        Read(&root, form(""));
        ASSERT_EQ(root.ComponentCount(), 300);
        // Looks the names up in capitals to show that case does not matter, and by index to show
        // that the components keep the order of the stream.
        for (int i = 0; i < 300; ++i)
            EXPECT_EQ(root.FindComponent(u"CHILD" + IntToStr(i)), root.Components(i)) << i;
    }
    // The three ways a name can be taken: by the stream itself, by the root before the read, and
    // by a setter during it. In the last one N's Takes adds a component named Late to the root, so
    // the stream's own "late" must then be refused.
    const struct
    {
        const char* label;
        std::string more;
        const char* before; // a component the root has before reading, if any
    } cases[] = {
        {"a name read before, in another case", "  object cHILD17: TStreamOther\n  end\n", nullptr},
        {"the name of a component the root had", "  object TAKEN: TStreamOther\n  end\n", "Taken"},
        {"a name given while reading",
         "  object N: TStreamNamer\n    Takes = 'Late'\n  end\n  object late: TStreamOther\n  end\n",
         nullptr},
    };
    for (const auto& c : cases) {
        TStreamRoot root;
        if (c.before)
            (new TStreamOther(&root))->SetName(UTF8Decode(c.before));
        try {
            Read(&root, form(c.more));
            ADD_FAILURE() << c.label << ": no error";
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message.find(u"already exists"), String::npos)
                << c.label << ": " << UTF8Encode(e.Message);
        }
    }
    UnRegisterClass(ClassOf<TStreamNamer>());
}

TEST_F(FormReader, InheritedChildrenReuseTheComponentsTheRootHas)
{
    TStreamRoot root;
    auto* existing = new TStreamChild(&root); // owned by root
    existing->SetName(u"First");
    Read(&root, "object R: TStreamRoot\n  inherited First: TStreamChild\n    Count = 4\n  end\nend\n");
    // Still one component: "inherited" looks up the name in the root and reads into what it finds,
    // instead of creating a second First. The field First, which the test did not set, is bound to
    // that same object.
    EXPECT_EQ(root.ComponentCount(), 1);
    EXPECT_EQ(root.First, existing);
    EXPECT_EQ(existing->Count, 4);
}

TEST_F(FormReader, EveryTruncatedStreamRaisesReadErrorAndCreatesNothing)
{
    const TBytes stream = ObjectTextToBinary(DialogText);
    const int liveBefore = TLiveCounter::Live;
    // Cuts the stream after n bytes, from none up to all but the last; the full length is left out
    // because that stream is valid. The bytes go straight to ReadRootComponent, as a cut in the
    // text would test the parser instead. A new root for each length keeps one failure from
    // affecting the next.
    for (std::size_t n = 0; n < stream.size(); ++n) {
        const TBytes prefix(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(n));
        TStreamRoot root;
        EXPECT_THROW(ReadRootComponent(&root, prefix), EReadError) << n;
        EXPECT_EQ(root.ComponentCount(), 0) << n;
        EXPECT_EQ(TLiveCounter::Live, liveBefore) << n;
    }
}

TEST_F(FormReader, UnregisteredColourNamesAreUnknownAgain)
{
    UnregisterStreamColors();
    TStreamRoot root;
    EXPECT_THROW(Read(&root, DialogFirstWith("Font.Color = clStreamRed")), EReadError);
    // Registers the colours again for the second half of the test, which also leaves them
    // registered for TearDown to remove, as in the other tests.
    RegisterStreamColors();
    // Reads the same dialog into the same root as the failed attempt. That works only because the
    // failure left no components behind: a remaining Second or Inner would make this read stop
    // with a name that already exists.
    EXPECT_NO_THROW(Read(&root, DialogFirstWith("Font.Color = clStreamRed")));
    EXPECT_EQ(static_cast<int>(root.First->GetFont()->Color), clStreamRed);
}

} // namespace
