/*
 * Turns the inspector's tree of property rows into an aligned text table, nested JSON or plain
 * name and value pairs. The table flattens the tree into lines, measures the columns, then pads
 * them; the JSON keeps the nesting by recursion. Both need an editor on each row, since they read
 * its class name, and both take attribute names from AttributeNames.
 */
#include "ObjectInspector.hpp"

#include <algorithm>

namespace {

// Covers 0 through paValueEditable, so an attribute declared after that one would not be listed.
constexpr int AttributeCount = paValueEditable + 1;

std::vector<std::string> AttributeNames(TPropertyAttributes attributes)
{
    std::vector<std::string> names;
    for (int m = 0; m < AttributeCount; ++m)
        if (attributes.Contains(static_cast<TPropertyAttribute>(m)))
            names.push_back(UTF8Encode(AttributeName(static_cast<TPropertyAttribute>(m))));
    return names;
}

struct Line
{
    std::string Name, Value, Editor, Attributes;
};

// Depth first: a row is followed at once by its sub-properties, indented two blanks per level, so
// a row at depth 2 starts with four.
void Flatten(const std::vector<TInspectorRow>& rows, int depth, std::vector<Line>& out)
{
    for (const auto& row : rows) {
        out.push_back({std::string(static_cast<std::size_t>(depth) * 2, ' ') + UTF8Encode(row.Name),
                       UTF8Encode(row.Value), UTF8Encode(row.Editor->ClassName()),
                       AttributesText(row.Attributes)});
        Flatten(row.SubProperties, depth + 1, out);
    }
}

// The width must be at least s.size(), because the unsigned subtraction would otherwise wrap to a
// huge length. Both count UTF-8 bytes.
std::string Padded(const std::string& s, std::size_t width)
{
    return s + std::string(width - s.size(), ' ');
}

} // namespace

std::string AttributesText(TPropertyAttributes attributes)
{
    std::string text;
    for (const auto& name : AttributeNames(attributes))
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string InspectorTable(const std::vector<TInspectorRow>& rows)
{
    // The headings are an ordinary line, so a column is at least as wide as its heading.
    std::vector<Line> lines{{"Property", "Value", "Editor", "Attributes"}};
    Flatten(rows, 0, lines);
    std::size_t name = 0, value = 0, editor = 0;
    for (const auto& l : lines) {
        name = std::max(name, l.Name.size());
        value = std::max(value, l.Value.size());
        editor = std::max(editor, l.Editor.size());
    }
    std::string text;
    for (const auto& l : lines) {
        std::string line = Padded(l.Name, name) + "  " + Padded(l.Value, value) + "  " +
                           Padded(l.Editor, editor) + "  " + l.Attributes;
        // An empty attribute column would leave padding at the end of the line.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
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
        list.Push(Json::Object{{"name", UTF8Encode(row.Name)},
                               {"value", UTF8Encode(row.Value)},
                               {"editor", UTF8Encode(row.Editor->ClassName())},
                               {"attributes", attributes},
                               {"attributeBits", row.Attributes.ToInt()},
                               {"subProperties", InspectorJson(row.SubProperties)}});
    }
    return list;
}

std::vector<std::pair<std::string, std::string>> SubPropertyValues(const TInspectorRow& row)
{
    std::vector<std::pair<std::string, std::string>> values;
    // One level only: deeper sub-properties are left out.
    for (const auto& sub : row.SubProperties)
        values.emplace_back(UTF8Encode(sub.Name), UTF8Encode(sub.Value));
    return values;
}
