// Controls: parents and children, focus order, fonts that follow the parent, and the state changes
// of check boxes and combo boxes.
#include "Buttons.hpp"
#include "ExtCtrls.hpp"
#include "Forms.hpp"
#include "StdCtrls.hpp"
#include "TypInfo.hpp"

#include <gtest/gtest.h>

namespace {

// Counts the OnClick calls of a control.
struct TClickCounter : TObject
{
    int Count = 0;
    // Static because the event pairs an object with a plain function: the object given in Event
    // comes back as `self` and is cast to reach its Count.
    static void Clicked(TObject* self, TObject*) { ++static_cast<TClickCounter*>(self)->Count; }
    // The event keeps the address of this counter, so the counter must still exist whenever the
    // control is clicked.
    TNotifyEvent Event() { return {this, &Clicked}; }
};

// An edit box that counts its destruction.
struct TTrackedEdit : TEdit
{
    TTrackedEdit(TComponent* owner, int& destroyed) : TEdit(owner), Destroyed(destroyed) {}
    ~TTrackedEdit() override { ++Destroyed; }
    // Refers to a variable of the test, so the count can be read after the edit is gone. That
    // variable must outlive the edit, whose destructor writes to it.
    int& Destroyed;
};

struct ControlsTest : ::testing::Test
{
    // Owner of nearly all controls the tests create, which is why they are made with `new` and not
    // deleted by the test.
    TForm Form{nullptr, 0};
};

TEST_F(ControlsTest, ParentHoldsItsChildrenInPaintingOrder)
{
    auto* bevel = new TBevel(&Form);
    auto* image = new TImage(&Form);
    bevel->SetParent(&Form);
    image->SetParent(&Form);
    // An assertion, since the two lookups by index below need both children.
    ASSERT_EQ(Form.ControlCount(), 2);
    EXPECT_EQ(Form.Controls(0), bevel);
    EXPECT_EQ(Form.Controls(1), image) << "the later control lies on top";
    EXPECT_EQ(image->GetParentComponent(), &Form);
    // Clearing the parent only takes the control out of the form. The form still owns it, so
    // `image` may be used in the lines that follow.
    image->SetParent(nullptr);
    EXPECT_EQ(Form.ControlCount(), 1);
    EXPECT_EQ(image->GetParent(), nullptr);
}

TEST_F(ControlsTest, OnlyAWindowedControlBecomesTheStreamedParent)
{
    auto* edit = new TEdit(&Form);
    edit->SetParentComponent(&Form);
    EXPECT_EQ(edit->GetParent(), &Form);
    auto* label = new TLabel(&Form);
    // A plain TComponent has no window to hold a control, so the call leaves the label without a
    // parent and raises nothing.
    label->SetParentComponent(new TComponent(&Form));
    EXPECT_EQ(label->GetParent(), nullptr);
}

TEST_F(ControlsTest, ParentFreesTheControlsItHolds)
{
    // Declared outside the block because the edit still writes to it while the form is being
    // destroyed.
    int destroyed = 0;
    {
        TForm form(nullptr, 0);
        auto* edit = new TTrackedEdit(nullptr, destroyed); // no owner: only the parent frees it
        edit->SetParent(&form);
    }
    // Exactly one: 0 would mean that the edit leaked, 2 that it was freed twice.
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ControlsTest, FreedControlLeavesItsParentAndFocusOrder)
{
    int destroyed = 0;
    auto* edit = new TTrackedEdit(&Form, destroyed);
    edit->SetParent(&Form);
    // The edit has the form both as owner and as parent. Its destructor has to leave both lists,
    // or the form would later free it a second time.
    delete edit;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Form.ControlCount(), 0);
    EXPECT_TRUE(Form.TabList().empty());
    EXPECT_EQ(Form.ComponentCount(), 0);
}

TEST_F(ControlsTest, ControlCannotContainItsAncestor)
{
    auto* inner = new TCheckBox(&Form);
    inner->SetParent(&Form);
    // The box already lies on the form, so this link would close a ring of parents. It is refused
    // before anything changes, and the form still has no parent.
    EXPECT_THROW(Form.SetParent(inner), EInvalidOperation);
    EXPECT_EQ(Form.GetParent(), nullptr);
}

TEST_F(ControlsTest, FocusOrderFollowsInsertionAndTabOrder)
{
    auto make = [this](const char16_t* name) {
        auto* e = new TEdit(&Form);
        e->SetName(name);
        return e;
    };
    TEdit* a = make(u"A");
    TEdit* b = make(u"B");
    TEdit* c = make(u"C");
    c->SetTabOrder(0); // before it has a parent: kept until it gets one
    for (TEdit* e : {a, b, c})
        e->SetParent(&Form);
    // Inserted as A, B, C, but C asked for place 0 while it had no parent, so it goes in front of
    // the other two when it gets one.
    EXPECT_EQ(Form.TabList(), (std::vector<TWinControl*>{c, a, b}));
    // The last place of three is 2, so 99 is cut down to 2; A leaves place 1 and B moves up into
    // it.
    a->SetTabOrder(99);
    EXPECT_EQ(Form.TabList(), (std::vector<TWinControl*>{c, b, a})) << "beyond the end means last";
    EXPECT_EQ(a->GetTabOrder(), 2);
    EXPECT_EQ(c->GetTabOrder(), 0);
    // Graphic controls take no focus.
    (new TLabel(&Form))->SetParent(&Form);
    EXPECT_EQ(Form.TabList().size(), 3u);
}

TEST_F(ControlsTest, FontFollowsTheParentUntilTheControlHasItsOwn)
{
    Form.GetFont()->SetName(u"MS Sans Serif");
    Form.GetFont()->SetHeight(-13);
    auto* follower = new TLabel(&Form);
    auto* own = new TLabel(&Form);
    follower->SetParent(&Form);
    own->SetParent(&Form);
    EXPECT_EQ(follower->GetFont()->GetName(), u"MS Sans Serif");
    EXPECT_TRUE(follower->GetParentFont());

    // Only the font object is changed, through no setter of the label. The font has to tell its
    // control, which then stops following the parent.
    own->GetFont()->SetColor(clNavy);
    EXPECT_FALSE(own->GetParentFont()) << "a font set on the control is its own";
    Form.GetFont()->SetHeight(-20);
    EXPECT_EQ(follower->GetFont()->GetHeight(), -20);
    // The label keeps the height of -13 that it had taken from the form while it still followed
    // it.
    EXPECT_EQ(own->GetFont()->GetHeight(), -13);
    EXPECT_EQ(own->GetFont()->GetColor(), clNavy);

    // Following again takes the parent's font at once and as a whole, so the label's navy is lost
    // too.
    own->SetParentFont(true);
    EXPECT_EQ(own->GetFont()->GetHeight(), -20);
    EXPECT_EQ(own->GetFont()->GetColor(), Form.GetFont()->GetColor());
}

TEST_F(ControlsTest, CheckBoxRunsOnClickOnEveryChangeOfState)
{
    TClickCounter counter;
    auto* box = new TCheckBox(&Form);
    box->SetOnClick(counter.Event());
    box->SetChecked(true);
    EXPECT_EQ(counter.Count, 1) << "code setting Checked";
    box->SetChecked(true);
    EXPECT_EQ(counter.Count, 1) << "no change, no click";
    // The box was checked, so the click unchecks it. The count rises by one only: the toggle and
    // the click that caused it make a single event.
    box->Click();
    EXPECT_FALSE(box->GetChecked()) << "a user's click toggles";
    EXPECT_EQ(counter.Count, 2);
}

TEST_F(ControlsTest, SpeedButtonClickRunsOnClick)
{
    TClickCounter counter;
    auto* button = new TSpeedButton(&Form);
    // Without a handler a click does nothing, so the count of 1 below comes from the second click
    // alone.
    button->Click();
    button->SetOnClick(counter.Event());
    button->Click();
    EXPECT_EQ(counter.Count, 1);
    // The glyph object is there from the start; a button without a picture has an empty glyph, not
    // a null one.
    EXPECT_TRUE(button->GetGlyph()->GetEmpty());
}

TEST_F(ControlsTest, ComboBoxTextAndChosenItemAgree)
{
    auto* combo = new TComboBox(&Form);
    EXPECT_EQ(combo->GetStyle(), csDropDown);
    for (const char16_t* s : {u"bfSimple", u"bfStretch", u"bfTile"})
        combo->GetItems()->Add(s);
    combo->SetText(u"bfStretch");
    // Setting the text looks it up among the items: bfStretch is the second, so index 1. Text that
    // matches no item gives -1.
    EXPECT_EQ(combo->GetItemIndex(), 1);
    combo->SetText(u"any text");
    EXPECT_EQ(combo->GetItemIndex(), -1);
    EXPECT_EQ(combo->GetText(), u"any text") << "an editable box keeps free text";
    combo->SetItemIndex(2);
    EXPECT_EQ(combo->GetText(), u"bfTile");
    // With three items the last index is 2. The refused call leaves the choice as it was.
    EXPECT_THROW(combo->SetItemIndex(3), EInvalidOperation);
    EXPECT_EQ(combo->GetItemIndex(), 2);
}

TEST_F(ControlsTest, ComboBoxListShowsEightItemsUnlessToldOtherwiseAndAtLeastOne)
{
    auto* combo = new TComboBox(&Form);
    EXPECT_EQ(combo->GetDropDownCount(), 8);
    PPropInfo prop = GetPropInfo(combo, u"DropDownCount");
    ASSERT_NE(prop, nullptr);
    EXPECT_TRUE(prop->HasDefault && prop->Default == 8) << "the form writer leaves the default out";
    combo->SetDropDownCount(3);
    // Read through the type information, which must give the same value as the getter.
    EXPECT_EQ(GetOrdProp(combo, prop), 3);
    // A list of no rows is refused, and the 3 set before stays.
    EXPECT_THROW(combo->SetDropDownCount(0), EInvalidOperation);
    EXPECT_EQ(combo->GetDropDownCount(), 3);
}

} // namespace
