/*
 * Turns inspector rows, which nest through their sub-properties, into a text table or JSON. The
 * table path flattens the tree into lines of four cells, measures the columns over all of them and
 * only then pads; the JSON path recurses and keeps the nesting. Both take attribute names from one
 * helper, so they list the same names in the same order.
 */
#include "ObjectInspector.hpp"

#include "Console.hpp"

#include <algorithm>

namespace {

// Relies on paValueEditable being the last attribute: one declared after it would be missing from
// table and JSON alike.
constexpr int AttributeCount = paValueEditable + 1;

std::vector<String> AttributeNames(TPropertyAttributes attributes)
{
    std::vector<String> names;
    for (int m = 0; m < AttributeCount; ++m)
        if (attributes.Contains(static_cast<TPropertyAttribute>(m)))
            names.push_back(AttributeName(static_cast<TPropertyAttribute>(m)));
    return names;
}

struct Line
{
    String Name, Value, Editor, Attributes;
};

void Flatten(const std::vector<TInspectorRow>& rows, int depth, std::vector<Line>& out)
{
    for (const auto& row : rows) {
        // Two spaces per level, so a row at depth 2 starts after four. The parent goes in before
        // its children, which puts them directly below it.
        out.push_back({String(static_cast<std::size_t>(depth) * 2, u' ') + row.Name, row.Value,
                       row.Editor->ClassName(), AttributesText(row.Attributes)});
        Flatten(row.SubProperties, depth + 1, out);
    }
}

} // namespace

String AttributesText(TPropertyAttributes attributes)
{
    String text;
    for (const auto& name : AttributeNames(attributes))
        text += (text.empty() ? u"" : u", ") + name;
    return text;
}

String InspectorTable(const std::vector<TInspectorRow>& rows)
{
    // The headings are an ordinary first line, so they count towards the column widths too.
    std::vector<Line> lines{{u"Property", u"Value", u"Editor", u"Attributes"}};
    Flatten(rows, 0, lines);
    std::size_t name = 0, value = 0, editor = 0;
    for (const auto& l : lines) {
        name = std::max(name, l.Name.size());
        value = std::max(value, l.Value.size());
        editor = std::max(editor, l.Editor.size());
    }
    String text;
    for (const auto& l : lines) {
        String line = PadRight(l.Name, name) + u"  " + PadRight(l.Value, value) + u"  " +
                      PadRight(l.Editor, editor) + u"  " + l.Attributes;
        // A row without attributes would end in padding. For a line of spaces alone, npos + 1
        // wraps to 0 and everything is erased.
        line.erase(line.find_last_not_of(u' ') + 1);
        text += line + u"\n";
    }
    return text;
}

Json InspectorJson(const std::vector<TInspectorRow>& rows)
{
    Json list = Json::MakeArray();
    for (const auto& row : rows) {
        Json attributes = Json::MakeArray();
        for (const auto& name : AttributeNames(row.Attributes))
            attributes.Push(name);
        list.Push(Json::Object{{u"name", row.Name},
                               {u"value", row.Value},
                               {u"editor", row.Editor->ClassName()},
                               {u"attributes", attributes},
                               {u"attributeBits", row.Attributes.ToInt()},
                               {u"subProperties", InspectorJson(row.SubProperties)}});
    }
    return list;
}

std::vector<std::pair<String, String>> SubPropertyValues(const TInspectorRow& row)
{
    std::vector<std::pair<String, String>> values;
    for (const auto& sub : row.SubProperties)
        values.emplace_back(sub.Name, sub.Value);
    return values;
}
