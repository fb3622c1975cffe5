/*
 * Builds the lines shown for one component from its property rows and passes edits of a line to
 * its property editor. FRows owns the editors and FLines only points to them, so a Refresh makes
 * earlier lines and their Editor pointers invalid. Selecting, opening or closing a line, setting a
 * value and running a dialog all refresh, so line numbers must be looked up again afterwards.
 */
#include "InspectorView.hpp"

void TInspectorView::Select(TComponent* component, IDesigner* designer)
{
    if (component != FSelected)
        FExpanded.clear();
    FSelected = component;
    FDesigner = designer;
    Refresh();
}

void TInspectorView::Refresh()
{
    FLines.clear();
    FRows.clear();
    if (!FSelected)
        return;
    FRows = InspectSelection({FSelected}, FDesigner);
    Flatten(FRows, 0, String());
}

void TInspectorView::Flatten(std::vector<TInspectorRow>& rows, int depth, const String& prefix)
{
    for (TInspectorRow& row : rows) {
        TInspectorLine line;
        line.Depth = depth;
        line.Path = prefix + row.Name;
        line.Name = row.Name;
        line.Value = row.Value;
        line.Attributes = row.Attributes;
        line.Editor = row.Editor.get();
        // Kept by path, not by line number, so what is open survives a Refresh. Closing a line
        // leaves the paths below it in the set, and they are open again when it is.
        line.Expanded = line.CanExpand() && FExpanded.count(line.Path);
        FLines.push_back(line);
        if (line.Expanded)
            Flatten(row.SubProperties, depth + 1, line.Path + u".");
    }
}

int TInspectorView::LineOf(const String& path) const
{
    for (std::size_t i = 0; i < FLines.size(); ++i)
        if (FLines[i].Path == path)
            return static_cast<int>(i);
    return -1;
}

void TInspectorView::Toggle(int line)
{
    const TInspectorLine& l = FLines.at(static_cast<std::size_t>(line));
    if (!l.CanExpand())
        return;
    if (!FExpanded.erase(l.Path))
        FExpanded.insert(l.Path);
    Refresh();
}

std::vector<String> TInspectorView::ValueList(int line) const
{
    std::vector<String> values;
    const TInspectorLine& l = FLines.at(static_cast<std::size_t>(line));
    if (l.HasValueList())
        l.Editor->GetValues([&values](const String& v) { values.push_back(v); });
    return values;
}

std::optional<String> TInspectorView::SetValue(int line, const String& text)
{
    std::optional<String> error;
    try {
        FLines.at(static_cast<std::size_t>(line)).Editor->SetValue(text);
    } catch (const Exception& e) {
        error = e.Message;
    }
    // Also after a refusal, so that the line shows what the property holds.
    Refresh();
    return error;
}

void TInspectorView::Edit(int line)
{
    struct RefreshAfter
    {
        TInspectorView& View;
        ~RefreshAfter()
        {
            // Runs on return and on a raise alike; an exception leaving the destructor would end
            // the program.
            try {
                View.Refresh();
            } catch (...) {
                // The editor's own exception is the one the caller reports.
            }
        }
    } refresh{*this};
    FLines.at(static_cast<std::size_t>(line)).Editor->Edit();
}
