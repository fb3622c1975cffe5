// Small published classes that the designer tests inspect: a component family with one property of
// each type kind, image-like class types, and editor classes that record what is asked of them.
#pragma once

#include "Classes.hpp"
#include "DesignEditors.hpp"

#include <cstdint>

enum TSampleKind : std::uint8_t
{
    skLine,
    skBar,
    skPie
};
// A set of TSampleKind: bit i for element i.
enum class TSampleKinds : std::uint8_t
{
};
template <> PTypeInfo TypeInfoOf<TSampleKind>();
template <> PTypeInfo TypeInfoOf<TSampleKinds>();

class TSampleImage : public TPersistent
{
    PUBLISHED_CLASS(TSampleImage, TPersistent);

public:
    TSampleImage() = default;
    String Caption;
    int Width = 0;
};

class TSampleImageEx : public TSampleImage
{
    PUBLISHED_CLASS(TSampleImageEx, TSampleImage);

public:
    TSampleImageEx() = default;
};

// A component with one published property of each kind.
class TSampleBase : public TComponent
{
    PUBLISHED_CLASS(TSampleBase, TComponent);

public:
    explicit TSampleBase(TComponent* owner) : TComponent(owner) {}
    TSampleImage* GetImage() const { return Image.get(); }
    TSampleImageEx* GetPicture() const { return Picture.get(); }

    std::unique_ptr<TSampleImage> Image = std::make_unique<TSampleImage>();
    std::unique_ptr<TSampleImageEx> Picture = std::make_unique<TSampleImageEx>();
    int Count = 0;
    TSampleKind Kind = skLine;
    bool Visible = false;
    String Text;
    double Scale = 0;
    TSampleKinds Kinds{};
    TNotifyEvent OnChange;
};

class TSampleDerived : public TSampleBase
{
    PUBLISHED_CLASS(TSampleDerived, TSampleBase);

public:
    using TSampleBase::TSampleBase;
};

class TSampleLeaf : public TSampleDerived
{
    PUBLISHED_CLASS(TSampleLeaf, TSampleDerived);

public:
    using TSampleDerived::TSampleDerived;
};

// Shares some property names with TSampleBase, with other types.
class TSampleOther : public TComponent
{
    PUBLISHED_CLASS(TSampleOther, TComponent);

public:
    explicit TSampleOther(TComponent* owner) : TComponent(owner) {}
    int Count = 0;
    String Kind; // same name as TSampleBase's, another type
};

// A form-like root with handlers that event properties can name.
class TSampleForm : public TComponent
{
    PUBLISHED_CLASS(TSampleForm, TComponent);

public:
    explicit TSampleForm(TComponent* owner) : TComponent(owner) {}
    void ChartChange(TObject*) {}
    void ChartClick(TObject*) {}
};

// Editors for the matching tests; the dialog editor counts its Edit calls.
class TEditorA : public TClassProperty
{
    PUBLISHED_CLASS(TEditorA, TClassProperty);

public:
    TEditorA() = default;
};

class TEditorB : public TClassProperty
{
    PUBLISHED_CLASS(TEditorB, TClassProperty);

public:
    TEditorB() = default;
};

class TDialogEditor : public TClassProperty
{
    PUBLISHED_CLASS(TDialogEditor, TClassProperty);

public:
    TDialogEditor() = default;
    void Edit() override { ++EditCalls; }
    TPropertyAttributes GetAttributes() override { return {paDialog, paSubProperties}; }
    static int EditCalls;
};
