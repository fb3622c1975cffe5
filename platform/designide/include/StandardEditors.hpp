// The default property editors, one for each kind of property type.
#pragma once

#include "DesignEditors.hpp"

// Ordinal values: equal when their ordinals are.
class DESIGNIDE_API TOrdinalProperty : public TPropertyEditor
{
    PUBLISHED_CLASS(TOrdinalProperty, TPropertyEditor);

public:
    TOrdinalProperty() = default;
    ~TOrdinalProperty() override;
    bool AllEqual() override;
    int GetEditLimit() override;
};

// Integers in decimal, checked against the type's range.
class DESIGNIDE_API TIntegerProperty : public TOrdinalProperty
{
    PUBLISHED_CLASS(TIntegerProperty, TOrdinalProperty);

public:
    TIntegerProperty() = default;
    ~TIntegerProperty() override;
    String GetValue() override;
    using TPropertyEditor::SetValue;
    void SetValue(const String& value) override;
};

// Colours (the integer type named TColor): a value by its identifier (clBtnFace) where it has one,
// otherwise as the number; the named colours offered as a list; a name or a number may be typed.
class DESIGNIDE_API TColorProperty : public TIntegerProperty
{
    PUBLISHED_CLASS(TColorProperty, TIntegerProperty);

public:
    TColorProperty() = default;
    ~TColorProperty() override;
    TPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void GetValues(const std::function<void(const String&)>& proc) override;
    using TPropertyEditor::SetValue;
    void SetValue(const String& value) override;
};

// Enumerations by their value names, offered as a list.
class DESIGNIDE_API TEnumProperty : public TOrdinalProperty
{
    PUBLISHED_CLASS(TEnumProperty, TOrdinalProperty);

public:
    TEnumProperty() = default;
    ~TEnumProperty() override;
    TPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void GetValues(const std::function<void(const String&)>& proc) override;
    using TPropertyEditor::SetValue;
    void SetValue(const String& value) override;
};

// Booleans: "False" and "True", in that order rather than sorted.
class DESIGNIDE_API TBoolProperty : public TEnumProperty
{
    PUBLISHED_CLASS(TBoolProperty, TEnumProperty);

public:
    TBoolProperty() = default;
    ~TBoolProperty() override;
    TPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void GetValues(const std::function<void(const String&)>& proc) override;
    using TPropertyEditor::SetValue;
    void SetValue(const String& value) override;
};

// Sets as "[a,b]", expanded into one True/False sub-property per element.
class DESIGNIDE_API TSetProperty : public TOrdinalProperty
{
    PUBLISHED_CLASS(TSetProperty, TOrdinalProperty);

public:
    TSetProperty() = default;
    ~TSetProperty() override;
    TPropertyAttributes GetAttributes() override;
    void GetProperties(const TGetPropProc& proc) override;
    String GetValue() override;
    using TPropertyEditor::SetValue;
    void SetValue(const String& value) override;
};

// One element of a set property: whether the set contains it.
class DESIGNIDE_API TSetElementProperty : public TPropertyEditor
{
    PUBLISHED_CLASS(TSetElementProperty, TPropertyEditor);

public:
    TSetElementProperty() = default;
    ~TSetElementProperty() override;
    // Edits element `element` of the set property that `parent` edits, on the same components.
    void SetElement(TPropertyEditor& parent, int element);

    bool AllEqual() override;
    TPropertyAttributes GetAttributes() override;
    String GetName() override;
    String GetValue() override;
    void GetValues(const std::function<void(const String&)>& proc) override;
    using TPropertyEditor::SetValue;
    void SetValue(const String& value) override;

private:
    int FElement = 0;
};

class DESIGNIDE_API TStringProperty : public TPropertyEditor
{
    PUBLISHED_CLASS(TStringProperty, TPropertyEditor);

public:
    TStringProperty() = default;
    ~TStringProperty() override;
    bool AllEqual() override;
    String GetValue() override;
    using TPropertyEditor::SetValue;
    void SetValue(const String& value) override;
};

// Floating-point numbers with up to 15 significant digits.
class DESIGNIDE_API TFloatProperty : public TPropertyEditor
{
    PUBLISHED_CLASS(TFloatProperty, TPropertyEditor);

public:
    TFloatProperty() = default;
    ~TFloatProperty() override;
    bool AllEqual() override;
    String GetValue() override;
    using TPropertyEditor::SetValue;
    void SetValue(const String& value) override;
};

// Events by the name of their handler, a published method of the designed root.
class DESIGNIDE_API TMethodProperty : public TPropertyEditor
{
    PUBLISHED_CLASS(TMethodProperty, TPropertyEditor);

public:
    TMethodProperty() = default;
    ~TMethodProperty() override;
    bool AllEqual() override;
    TPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void GetValues(const std::function<void(const String&)>& proc) override;
    using TPropertyEditor::SetValue;
    void SetValue(const String& value) override;

private:
    TComponent* LookupRoot();
};
