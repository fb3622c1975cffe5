// The Object Inspector's view of a selection.
#include "ComponentProperties.hpp"

#include "PropertyEditorRegistry.hpp"

namespace {

// The property of `instance` that matches `prop` of the first component, or nullptr.
PPropInfo CommonProperty(TPersistent* instance, PPropInfo prop, TPropertyEditorClass editor)
{
    // A match needs the same name, the identical type pointer and the same editor class, the last
    // looked up for this instance's own class. An editor registered for only one of two selected
    // classes therefore takes the property out of the common set.
    PPropInfo other = GetPropInfo(instance, prop->Name);
    if (!other || other->PropType != prop->PropType || GetEditorClass(other, instance->ClassType()) != editor)
        return nullptr;
    return other;
}

// Builds the row for one editor and, through recursion, the rows of its sub-properties, then hands
// the editor to the row.
TInspectorRow MakeRow(std::unique_ptr<TPropertyEditor> editor, int depth)
{
    TInspectorRow row;
    row.Name = editor->GetName();
    row.Attributes = editor->GetAttributes();
    // Components that disagree show a blank value, not that of the first one.
    row.Value = editor->AllEqual() ? editor->GetValue() : String();
    // The depth limit ends the recursion where objects refer to each other in a circle. Top rows
    // have depth 1, so a limit of 2 would give them children but no grandchildren.
    if (row.Attributes.Contains(paSubProperties) && depth < MaxInspectorDepth)
        editor->GetProperties([&row, depth](std::unique_ptr<TPropertyEditor> sub) {
            row.SubProperties.push_back(MakeRow(std::move(sub), depth + 1));
        });
    // The move comes last because name, attributes, value and sub-properties are all read from the
    // editor above.
    row.Editor = std::move(editor);
    return row;
}

} // namespace

void GetComponentProperties(const std::vector<TPersistent*>& selection, IDesigner* designer,
                            const TGetPropProc& proc)
{
    if (selection.empty() || !selection.front())
        return;
    TPersistent* first = selection.front();
    for (PPropInfo prop : GetPropList(first)) {
        const TPropertyEditorClass editorClass = GetEditorClass(prop, first->ClassType());
        // A registration with a null editor class wins here as "hidden", so the property is passed
        // over.
        if (!editorClass)
            continue;
        std::vector<PPropInfo> props{prop};
        // Entry i is looked for only while the i entries before it were all found, so the search
        // stops at the first component without a match and the size test below rejects the
        // property.
        for (std::size_t i = 1; i < selection.size() && props.size() == i; ++i)
            if (PPropInfo other = CommonProperty(selection[i], prop, editorClass))
                props.push_back(other);
        if (props.size() != selection.size())
            continue;
        auto editor = CreatePropertyEditor(editorClass, designer, selection, props);
        // Attributes belong to an editor instance, so it has to be created before it can be turned
        // down for a multiple selection.
        if (selection.size() > 1 && !editor->GetAttributes().Contains(paMultiSelect))
            continue;
        proc(std::move(editor));
    }
}

std::vector<TInspectorRow> InspectSelection(const std::vector<TPersistent*>& selection, IDesigner* designer)
{
    std::vector<TInspectorRow> rows;
    GetComponentProperties(selection, designer, [&rows](std::unique_ptr<TPropertyEditor> editor) {
        rows.push_back(MakeRow(std::move(editor), 1));
    });
    return rows;
}

// Looks through the given rows only, ignoring case, and does not descend into SubProperties. The
// pointer refers into the vector, so adding or removing rows can invalidate it.
TInspectorRow* FindRow(std::vector<TInspectorRow>& rows, const String& name)
{
    for (TInspectorRow& row : rows)
        if (LowerCase(row.Name) == LowerCase(name))
            return &row;
    return nullptr;
}
