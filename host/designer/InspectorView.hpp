// The Object Inspector of the designer: the selected component's rows as the designer's
// GetComponentProperties gives them, as lines with sub-properties that open and close, and the
// editing a person does on a line: typing a value, choosing one of the value list, the "..." dialog.
#pragma once

#include "ComponentProperties.hpp"

#include <optional>
#include <set>
#include <vector>

struct TInspectorLine
{
    int Depth = 0; // 0 for the component's own properties
    String Path;   // "BackImage.FillMode"
    String Name;
    String Value;
    TPropertyAttributes Attributes;
    bool Expanded = false; // with paSubProperties: its sub-properties follow as lines
    TPropertyEditor* Editor = nullptr;

    bool CanExpand() const { return Attributes.Contains(paSubProperties); }
    bool HasValueList() const { return Attributes.Contains(paValueList); }
    bool HasDialog() const { return Attributes.Contains(paDialog); }
    bool IsReadOnly() const { return Attributes.Contains(paReadOnly); }
};

class TInspectorView
{
public:
    // Shows the component's properties (nullptr: none). What was open stays open while the same
    // component stays selected.
    void Select(TComponent* component, IDesigner* designer);
    TComponent* Selected() const { return FSelected; }
    // Reads the rows again, after a change made elsewhere.
    void Refresh();

    const std::vector<TInspectorLine>& Lines() const { return FLines; }
    // The line of that path, or -1.
    int LineOf(const String& path) const;

    // Opens or closes a line's sub-properties.
    void Toggle(int line);
    // The value list of a paValueList line, in the editor's order.
    std::vector<String> ValueList(int line) const;
    // Sets a typed or chosen value through the line's editor; returns the editor's error message
    // when it refused the value, which then stays as it was.
    std::optional<String> SetValue(int line, const String& text);
    // Runs the line's dialog (the editor's Edit); what it raises goes to the caller.
    void Edit(int line);

private:
    void Flatten(std::vector<TInspectorRow>& rows, int depth, const String& prefix);

    TComponent* FSelected = nullptr;
    IDesigner* FDesigner = nullptr;
    std::vector<TInspectorRow> FRows; // own the editors the lines point to
    std::vector<TInspectorLine> FLines;
    std::set<String> FExpanded;
};
