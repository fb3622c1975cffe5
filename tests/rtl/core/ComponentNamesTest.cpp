// An owner finds its components by name, in any case, through every way a name or an owner changes;
// a name is refused where another owned component has it.
#include "Classes.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ComponentNames, FoundInAnyCaseAfterEveryChange)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    EXPECT_EQ(owner.FindComponent(u"Button1"), nullptr);
    a->SetName(u"Button1");
    b->SetName(u"Label1");
    EXPECT_EQ(owner.FindComponent(u"BUTTON1"), a);
    EXPECT_EQ(owner.FindComponent(u"label1"), b);
    EXPECT_EQ(owner.FindComponent(u""), nullptr);

    // A rename frees the old name and takes the new one.
    a->SetName(u"Ok");
    EXPECT_EQ(owner.FindComponent(u"Button1"), nullptr);
    EXPECT_EQ(owner.FindComponent(u"ok"), a);
    b->SetName(u"Button1");
    EXPECT_EQ(owner.FindComponent(u"button1"), b);
    // Unnamed again: not found by its former name, and the name is free.
    b->SetName(u"");
    EXPECT_EQ(owner.FindComponent(u"Button1"), nullptr);
    a->SetName(u"Button1");
    EXPECT_EQ(owner.FindComponent(u"Button1"), a);

    // A name another component has, in any case, is refused and changes nothing.
    b->SetName(u"Cancel");
    EXPECT_THROW(b->SetName(u"BUTTON1"), EComponentError);
    EXPECT_EQ(b->GetName(), u"Cancel");
    EXPECT_EQ(owner.FindComponent(u"Cancel"), b);
    // Its own name in another case is not another's.
    b->SetName(u"CANCEL");
    EXPECT_EQ(owner.FindComponent(u"cancel"), b);

    // Moved to another owner: found there, no longer here, and its name is free here.
    TComponent other(nullptr);
    other.InsertComponent(b);
    EXPECT_EQ(owner.FindComponent(u"Cancel"), nullptr);
    EXPECT_EQ(other.FindComponent(u"cancel"), b);
    auto* c = new TComponent(&owner);
    c->SetName(u"Cancel");
    EXPECT_EQ(owner.FindComponent(u"Cancel"), c);

    // Freed: gone from its owner's names.
    delete c;
    EXPECT_EQ(owner.FindComponent(u"Cancel"), nullptr);
    owner.RemoveComponent(a);
    EXPECT_EQ(owner.FindComponent(u"Button1"), nullptr);
    std::unique_ptr<TComponent> freeA(a);
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(ComponentNames, TwoWithOneNameThroughInsertFindTheFirst)
{
    // InsertComponent does not check names: the first of two such is found, then the other.
    TComponent owner(nullptr), other(nullptr);
    auto* first = new TComponent(&owner);
    first->SetName(u"Shape1");
    auto* second = new TComponent(&other);
    second->SetName(u"SHAPE1");
    owner.InsertComponent(second);
    EXPECT_EQ(owner.FindComponent(u"shape1"), first);
    delete first;
    EXPECT_EQ(owner.FindComponent(u"shape1"), second);
    delete second;
    EXPECT_EQ(owner.FindComponent(u"shape1"), nullptr);
}

TEST(ComponentNames, ManyNamedComponentsEachFound)
{
    TComponent owner(nullptr);
    std::vector<TComponent*> all;
    for (int i = 0; i < 500; ++i) {
        all.push_back(new TComponent(&owner));
        all.back()->SetName(u"Item" + IntToStr(i));
    }
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(owner.FindComponent(u"ITEM" + IntToStr(i)), all[std::size_t(i)]);
    EXPECT_EQ(owner.FindComponent(u"Item500"), nullptr);
}

} // namespace
