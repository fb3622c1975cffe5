// Small streamable classes for the form reader and writer tests: a root with two published fields
// and a published handler, and a child with properties of every streamed kind.
#pragma once

#include "Classes.hpp"
#include "Filer.hpp"

#include <memory>

// Counts the test objects alive, to show that a failed read leaves none behind.
class TLiveCounter
{
public:
    TLiveCounter() { ++Live; }
    TLiveCounter(const TLiveCounter&) = delete;
    TLiveCounter& operator=(const TLiveCounter&) = delete;
    ~TLiveCounter() { --Live; }
    static int Live;
};

enum class TStreamAlign
{
    alNone,
    alTop,
    alClient
};
enum class TStreamStyle
{
    fsBold,
    fsItalic,
    fsUnderline
};
// A bit set of TStreamStyle.
enum class TStreamStyles : unsigned
{
};
// An integer type with named constants.
enum class TStreamColor : int
{
};
// A character type.
enum class TStreamChar : char16_t
{
};

template <> PTypeInfo TypeInfoOf<TStreamAlign>();
template <> PTypeInfo TypeInfoOf<TStreamStyle>();
template <> PTypeInfo TypeInfoOf<TStreamStyles>();
template <> PTypeInfo TypeInfoOf<TStreamColor>();
template <> PTypeInfo TypeInfoOf<TStreamChar>();

constexpr int clStreamRed = 0xFF;
constexpr int clStreamFace = -16777201; // a system colour: 0xFF00000F
// The colour constants' names, registered for TStreamColor by the tests that use them.
void RegisterStreamColors();
void UnregisterStreamColors();

class TStreamFont : public TPersistent
{
    PUBLISHED_CLASS(TStreamFont, TPersistent);

public:
    TStreamFont() = default;
    int Size = 8;
    TStreamStyles Style{};
    TStreamColor Color{};

private:
    TLiveCounter FCounter;
};

// Bitmap-like: its bytes stream as the defined binary property "Data".
class TStreamGlyph : public TPersistent
{
    PUBLISHED_CLASS(TStreamGlyph, TPersistent);

public:
    TStreamGlyph() = default;
    void DefineProperties(TFiler& filer) override;
    TBytes Bytes;
};

// A component class that no root field accepts.
class TStreamOther : public TComponent
{
    PUBLISHED_CLASS(TStreamOther, TComponent);

public:
    explicit TStreamOther(TComponent* owner) : TComponent(owner) {}

private:
    TLiveCounter FCounter;
};

class TStreamChild : public TComponent
{
    PUBLISHED_CLASS(TStreamChild, TComponent);

public:
    explicit TStreamChild(TComponent* owner) : TComponent(owner) {}
    void SetParentComponent(TComponent* parent) override { Parent = parent; }
    TComponent* GetParentComponent() const override { return Parent; }

    TStreamFont* GetFont() const { return FFont.get(); }
    TStringList* GetItems() const { return FItems.get(); }
    TStreamGlyph* GetGlyph() const { return FGlyph.get(); }

    int Count = 0;
    String Caption;
    bool Enabled = true;
    TStreamAlign Align = TStreamAlign::alNone;
    TStreamStyles Anchors{};
    double Ratio = 0;
    TStreamChar Accel{};
    TNotifyEvent OnClick;
    TComponent* Buddy = nullptr;
    TStreamOther* Other = nullptr;
    TComponent* Parent = nullptr;

private:
    TLiveCounter FCounter;
    std::unique_ptr<TStreamFont> FFont = std::make_unique<TStreamFont>();
    std::unique_ptr<TStringList> FItems = std::make_unique<TStringList>();
    std::unique_ptr<TStreamGlyph> FGlyph = std::make_unique<TStreamGlyph>();
};

class TStreamRoot : public TComponent
{
    PUBLISHED_CLASS(TStreamRoot, TComponent);

public:
    explicit TStreamRoot(TComponent* owner = nullptr) : TComponent(owner) {}
    void FirstClick(TObject* sender) { Clicked = sender; }
    void Unpublished(TObject* sender) { Clicked = sender; }

    TStreamChild* First = nullptr;
    TStreamChild* Second = nullptr;
    String Caption;
    TObject* Clicked = nullptr;
};

class TStreamDerivedRoot : public TStreamRoot
{
    PUBLISHED_CLASS(TStreamDerivedRoot, TStreamRoot);

public:
    explicit TStreamDerivedRoot(TComponent* owner = nullptr) : TStreamRoot(owner) {}
};
