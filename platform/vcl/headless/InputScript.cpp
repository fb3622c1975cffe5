// Parsing input scripts: one action a line, '#' comments and blank lines ignored.
#include "InputScript.hpp"

#include "HeadlessInput.hpp"

namespace {

// A carriage return is not a blank; ParseInputScript takes it off the line's end.
bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// The first word and what follows the one blank behind it.
std::pair<String, String> SplitWord(const String& s)
{
    std::size_t end = 0;
    while (end < s.size() && !IsBlank(s[end]))
        ++end;
    // Only one blank is dropped: "Edit1  hi" with two blanks gives "Edit1" and " hi". Without a
    // blank the second part is empty.
    return {s.substr(0, end), end < s.size() ? s.substr(end + 1) : String()};
}

TScriptAction ParseLine(int number, const String& line)
{
    TScriptAction a;
    a.Line = number;
    a.Source = line;
    const auto [verb, rest] = SplitWord(line);
    if (verb == u"click" || verb == u"type" || verb == u"choose") {
        a.Verb = verb == u"click"  ? TScriptVerb::Click
                 : verb == u"type" ? TScriptVerb::Type
                                   : TScriptVerb::Choose;
        const auto [name, text] = SplitWord(rest);
        a.Control = name;
        a.Text = text;
        // Two blanks after the verb also end here, since the rest then starts with a blank and its
        // first word is empty. An empty text is accepted for type, which clears the box.
        if (a.Control.empty())
            ScriptError(number, verb + u" needs the name of a control");
        if (a.Verb == TScriptVerb::Click && !text.empty())
            ScriptError(number, u"click takes only the name of a control, not \"" + text + u"\"");
        if (a.Verb == TScriptVerb::Choose && text.empty())
            ScriptError(number, u"choose needs the text of an item after the control name");
    } else if (verb == u"close") {
        a.Verb = TScriptVerb::Close;
        if (!rest.empty())
            ScriptError(number, u"close takes nothing after it");
    } else if (verb == u"answer") {
        a.Verb = TScriptVerb::Answer;
        // The match is exact, so "answer Cancel" chooses a file of that name.
        a.Cancel = rest == u"cancel";
        a.Text = a.Cancel ? String() : rest;
        if (rest.empty())
            ScriptError(number, u"answer needs a file name or \"cancel\"");
        // Operating systems end a path at the first NUL, so the rest of the name would be lost.
        if (rest.find(u'\0') != String::npos)
            ScriptError(number, u"a file name cannot hold a NUL character");
    } else {
        ScriptError(number, u"unknown action \"" + verb + u"\"");
    }
    return a;
}

} // namespace

void ScriptError(int line, const String& reason)
{
    throw EInputScriptError(u"Input script line " + IntToStr(line) + u": " + reason);
}

std::deque<TScriptAction> ParseInputScript(const String& text)
{
    std::deque<TScriptAction> actions;
    int number = 0;
    // For "a\nb" start runs 0, 2, 4 and the loop ends as 4 exceeds the size 3. The <= admits an
    // empty last line, which is skipped below.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find(u'\n', start);
        if (end == String::npos)
            end = text.size();
        String line = text.substr(start, end - start);
        start = end + 1;
        // Counted before lines are skipped, so messages give the line's place in the script as
        // written.
        ++number;
        if (!line.empty() && line.back() == u'\r')
            line.pop_back();
        std::size_t first = 0;
        while (first < line.size() && IsBlank(line[first]))
            ++first;
        if (first == line.size() || line[first] == u'#')
            continue;
        // Leading blanks are gone, so the verb is not empty; trailing ones stay, as they may
        // belong to a text.
        actions.push_back(ParseLine(number, line.substr(first)));
    }
    return actions;
}
