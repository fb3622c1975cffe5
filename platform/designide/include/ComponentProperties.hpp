// What the Object Inspector asks of the designer: the properties of the selected components, each
// with its editor, value text, attributes and sub-properties.
#pragma once

#include "DesignEditors.hpp"

// Calls `proc` with a set-up editor for each property that the Object Inspector shows for the
// selection, in the first component's property order: with one component, each property that has
// an editor; with several, only the properties that all of them have (same name and type, same
// editor class), and only where the editor allows paMultiSelect.
DESIGNIDE_API void GetComponentProperties(const std::vector<TPersistent*>& selection, IDesigner* designer,
                                          const TGetPropProc& proc);

// One row of the Object Inspector.
struct TInspectorRow
{
    std::unique_ptr<TPropertyEditor> Editor;
    String Name;
    String Value; // empty when the selected components' values differ
    TPropertyAttributes Attributes;
    std::vector<TInspectorRow> SubProperties; // for paSubProperties
};

// Sub-properties are expanded to this depth, so that objects referring to each other end.
constexpr int MaxInspectorDepth = 8;

// The rows of the selection, sub-properties expanded. The rows' editors refer to the selected
// components: they stay valid while those do. Invoking a row's dialog is calling its Editor->Edit().
DESIGNIDE_API std::vector<TInspectorRow> InspectSelection(const std::vector<TPersistent*>& selection,
                                                          IDesigner* designer = nullptr);

// The row named `name` (case-insensitive), or nullptr.
DESIGNIDE_API TInspectorRow* FindRow(std::vector<TInspectorRow>& rows, const String& name);
