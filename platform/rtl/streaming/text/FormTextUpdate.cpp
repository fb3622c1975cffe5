// Rewrites only the properties that changed, in the file's own characters. A property alone on its
// lines is rewritten as whole lines in the writer's layout; one that shares a line with other text
// (a header, another property, an "end") is rewritten where it stands, so that the rest of the line
// is kept. A new property goes after the property that precedes it, else after its object's whole
// header. What the edits give is read back and must be the file's tree with exactly these changes.
#include "Classes.hpp"
#include "FormTextWriter.hpp"

#include <algorithm>
#include <map>
#include <set>

namespace {

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

bool IsLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

// The lines of decoded text, each ended by LF, CRLF or a lone CR.
class TTextLines
{
public:
    explicit TTextLines(const String& text) : FText(text) {}

    // The first character of the line that holds `pos`.
    std::size_t Start(std::size_t pos) const
    {
        while (pos > 0 && !IsLineBreak(FText[pos - 1]))
            --pos;
        return pos;
    }

    // Where the line that holds `pos` ends: at its line break, or at the end of the text.
    std::size_t BreakAt(std::size_t pos) const
    {
        while (pos < FText.size() && !IsLineBreak(FText[pos]))
            ++pos;
        return pos;
    }

    // The first character after the line break of the line that holds `pos`; npos for the last
    // line when it has no line break.
    std::size_t Next(std::size_t pos) const
    {
        pos = BreakAt(pos);
        if (pos == FText.size())
            return String::npos;
        return FText.compare(pos, 2, u"\r\n") == 0 ? pos + 2 : pos + 1;
    }

    bool BlankBetween(std::size_t from, std::size_t to) const
    {
        return std::all_of(FText.begin() + static_cast<std::ptrdiff_t>(from),
                           FText.begin() + static_cast<std::ptrdiff_t>(to), IsBlank);
    }

    bool BlankToLineBreak(std::size_t pos) const { return BlankBetween(pos, BreakAt(pos)); }
    bool BlankFromLineStart(std::size_t pos) const { return BlankBetween(Start(pos), pos); }

    // A space when the text goes on at `pos` with something that is not a blank or a line break,
    // to keep new text apart from it.
    String SeparatorBefore(std::size_t pos) const
    {
        return pos < FText.size() && !IsBlank(FText[pos]) && !IsLineBreak(FText[pos]) ? u" " : u"";
    }

private:
    const String& FText;
};

// A span of the file's characters and what replaces it (an insertion has an empty span).
struct TEdit
{
    std::size_t Start = 0;
    std::size_t End = 0;
    String Text;
};

class TTextFormUpdater
{
public:
    explicit TTextFormUpdater(const TTextFormFile& file) : FFile(file), FLines(file.Text) {}

    std::string Update(const TFormObject& before, const TFormObject& after)
    {
        const TFormObject meant = Object(FFile.Form, before, after, 0);
        const std::string bytes = EncodeFormText(Edited(), FFile.Layout);
        ReadBack(bytes, meant);
        return bytes;
    }

private:
    [[noreturn]] static void Fail(const String& what)
    {
        throw EWriteError(u"Cannot update text form: " + what);
    }

    static const TFormProperty* Find(const TFormObject& obj, const String& name)
    {
        for (const auto& p : obj.Properties)
            if (p.Name == name)
                return &p;
        return nullptr;
    }

    // The index of the file's property of this name (names are not case-sensitive), or -1. With
    // `once`, a name that the file gives twice is refused: which of the two is read last would
    // decide the value.
    static int FileIndex(const TFormObject& stored, const String& name, bool once)
    {
        int found = -1;
        for (std::size_t i = 0; i < stored.Properties.size(); ++i) {
            if (!SameText(stored.Properties[i].Name, name))
                continue;
            if (!once)
                return static_cast<int>(i);
            if (found >= 0)
                Fail(u"property " + name + u" of " + stored.Name + u" is in the file twice");
            found = static_cast<int>(i);
        }
        return found;
    }

    // The file's object for the before-writing's child at `index`: the one at the same place when
    // the file's children are those of the writing, in its order (as when the components were
    // read from it; unnamed ones too), else the one of its name, which must then be given once.
    static const TFormObject& Child(const TFormObject& stored, const TFormObject& before, std::size_t index)
    {
        const auto& inFile = stored.Children;
        const auto& written = before.Children;
        bool inOrder = inFile.size() == written.size();
        for (std::size_t i = 0; inOrder && i < inFile.size(); ++i)
            inOrder = SameText(inFile[i].Name, written[i].Name);
        if (inOrder)
            return inFile[index];
        const String& name = written[index].Name;
        if (const String* twice = NameTwice(inFile))
            Fail(u"component " + *twice + u" of " + stored.Name + u" is in the file twice");
        for (const auto& c : inFile)
            if (SameText(c.Name, name))
                return c;
        Fail(u"component " + name + u" is not in the file");
    }

    // The first of the names that is given twice (without regard to case), or nullptr.
    template <class T> static const String* NameTwice(const std::vector<T>& items)
    {
        std::set<String> seen;
        for (const T& item : items)
            if (!seen.insert(LowerCase(item.Name)).second)
                return &item.Name;
        return nullptr;
    }

    // Changes are told by name: a writing that gives a name twice has none to tell.
    static void NamesOnce(const TFormObject& obj)
    {
        if (const String* name = NameTwice(obj.Properties))
            Fail(u"property " + *name + u" of " + obj.Name + u" is given twice");
    }

    static void SameComponents(const TFormObject& before, const TFormObject& after)
    {
        NamesOnce(before);
        NamesOnce(after);
        if (before.Name != after.Name || before.ClassName != after.ClassName || before.Flags != after.Flags ||
            before.ChildPos != after.ChildPos)
            Fail(u"the header of " + before.Name + u" changed");
        bool same = before.Children.size() == after.Children.size();
        for (std::size_t i = 0; same && i < after.Children.size(); ++i)
            same = before.Children[i].Name == after.Children[i].Name;
        if (!same)
            Fail(u"the components of " + before.Name + u" changed");
    }

    // The property as the writer lays it out at `level`, without its last line end; `inLine`
    // without the indentation of its first line, for a place within a line.
    String Written(const TFormProperty& p, int level, bool inLine) const
    {
        String text = PropertyText(p, level, FFile.Layout);
        text.resize(text.size() - LineEnd(FFile.Layout).size());
        return inLine ? text.substr(static_cast<std::size_t>(level) * 2) : text;
    }

    bool AloneOnItsLines(const TTextSpan& span) const
    {
        return FLines.BlankFromLineStart(span.Start) && FLines.BlankToLineBreak(span.End);
    }

    void Replace(const TFormProperty& inFile, const TFormProperty& now, int level)
    {
        const TTextSpan& span = inFile.Span;
        if (AloneOnItsLines(span))
            FEdits.push_back(
                {FLines.Start(span.Start), FLines.BreakAt(span.End), Written(now, level, false)});
        else
            FEdits.push_back(
                {span.Start, span.End, Written(now, level, true) + FLines.SeparatorBefore(span.End)});
    }

    void Remove(const TFormProperty& inFile)
    {
        const TTextSpan& span = inFile.Span;
        const String& text = FFile.Text;
        if (AloneOnItsLines(span)) {
            const std::size_t next = FLines.Next(span.End);
            FEdits.push_back({FLines.Start(span.Start), next == String::npos ? text.size() : next, {}});
        } else if (FLines.BlankToLineBreak(span.End)) {
            // Last on a line after other text: the blanks before it go too, the line break stays.
            std::size_t start = span.Start;
            while (start > 0 && IsBlank(text[start - 1]))
                --start;
            FEdits.push_back({start, FLines.BreakAt(span.End), {}});
        } else {
            std::size_t end = span.End;
            while (end < text.size() && IsBlank(text[end]))
                ++end;
            FEdits.push_back({span.Start, end, {}});
        }
    }

    // After `pos`, the end of a property or of a header: on lines of their own below its line
    // when nothing else follows on it, else within the line.
    void Insert(std::size_t pos, const TFormProperty& now, int level)
    {
        const std::size_t next = FLines.Next(pos);
        if (FLines.BlankToLineBreak(pos) && next != String::npos)
            FEdits.push_back({next, next, PropertyText(now, level, FFile.Layout)});
        else
            FEdits.push_back({pos, pos, u" " + Written(now, level, true) + FLines.SeparatorBefore(pos)});
    }

    // The file's index of the property that a property the file lacks goes after: the nearest one
    // before it (in the writer's order) that the file has; -1 for the header.
    static int Anchor(const TFormObject& stored, const TFormObject& after, std::size_t index)
    {
        for (std::size_t i = index; i > 0; --i) {
            const int at = FileIndex(stored, after.Properties[i - 1].Name, false);
            if (at >= 0)
                return at;
        }
        return -1;
    }

    // Records the edits of one object and its children; returns the tree the file must then read
    // to: the file's own, with exactly these changes.
    TFormObject Object(const TFormObject& stored, const TFormObject& before, const TFormObject& after,
                       int level)
    {
        SameComponents(before, after);
        if (stored.Header.Empty())
            Fail(u"object " + stored.Name + u" was not read from text");
        const std::size_t count = stored.Properties.size();
        // Per property of the file, what it becomes (nullptr: removed), and what follows it.
        std::vector<const TFormProperty*> kept(count);
        std::vector<bool> touched(count, false);
        std::map<int, std::vector<const TFormProperty*>> inserted; // after a file index; -1: the header
        for (std::size_t i = 0; i < count; ++i)
            kept[i] = &stored.Properties[i];
        const auto touch = [&](int at, const String& name) {
            if (touched[static_cast<std::size_t>(at)])
                Fail(u"property " + name + u" of " + stored.Name + u" changed twice");
            touched[static_cast<std::size_t>(at)] = true;
        };

        for (std::size_t i = 0; i < after.Properties.size(); ++i) {
            const TFormProperty& now = after.Properties[i];
            const TFormProperty* was = Find(before, now.Name);
            if (was && was->Value == now.Value)
                continue;
            const int at = FileIndex(stored, now.Name, true);
            if (at >= 0) {
                touch(at, now.Name);
                Replace(stored.Properties[static_cast<std::size_t>(at)], now, level + 1);
                kept[static_cast<std::size_t>(at)] = &now;
            } else {
                const int anchor = Anchor(stored, after, i);
                Insert(anchor < 0 ? stored.Header.End
                                  : stored.Properties[static_cast<std::size_t>(anchor)].Span.End,
                       now, level + 1);
                inserted[anchor].push_back(&now);
            }
        }
        for (const auto& was : before.Properties) {
            if (Find(after, was.Name))
                continue;
            const int at = FileIndex(stored, was.Name, true);
            if (at >= 0) {
                touch(at, was.Name);
                Remove(stored.Properties[static_cast<std::size_t>(at)]);
                kept[static_cast<std::size_t>(at)] = nullptr;
            }
        }

        TFormObject meant = stored;
        meant.Properties.clear();
        for (const TFormProperty* p : inserted[-1])
            meant.Properties.push_back(*p);
        for (std::size_t i = 0; i < count; ++i) {
            if (kept[i])
                meant.Properties.push_back(*kept[i]);
            for (const TFormProperty* p : inserted[static_cast<int>(i)])
                meant.Properties.push_back(*p);
        }
        for (std::size_t i = 0; i < after.Children.size(); ++i) {
            const TFormObject& inFile = Child(stored, before, i);
            meant.Children[static_cast<std::size_t>(&inFile - stored.Children.data())] =
                Object(inFile, before.Children[i], after.Children[i], level + 1);
        }
        return meant;
    }

    // The file's characters with the edits made, in the order of the text; an insertion goes
    // before a replacement that starts where it stands.
    String Edited()
    {
        std::stable_sort(FEdits.begin(), FEdits.end(), [](const TEdit& a, const TEdit& b) {
            return a.Start != b.Start ? a.Start < b.Start : a.End < b.End;
        });
        const String& text = FFile.Text;
        String out;
        std::size_t done = 0;
        for (const TEdit& edit : FEdits) {
            if (edit.Start < done)
                Fail(u"two changes overlap in the text");
            out.append(text, done, edit.Start - done);
            out += edit.Text;
            done = edit.End;
        }
        out.append(text, done, String::npos);
        return out;
    }

    // The edited file must read, in its own encoding, to exactly the tree it was meant to hold.
    void ReadBack(const std::string& bytes, const TFormObject& meant) const
    {
        TTextFormFile again;
        try {
            again = ReadTextForm(bytes, FFile.Layout.CodePage);
        } catch (const EParserError& e) {
            Fail(u"the updated text does not read: " + e.Message);
        }
        if (again.Layout.Utf8 != FFile.Layout.Utf8 || again.Form != meant)
            Fail(u"the updated text reads back to another form");
    }

    const TTextFormFile& FFile;
    TTextLines FLines;
    std::vector<TEdit> FEdits;
};

} // namespace

std::string UpdateTextForm(const TTextFormFile& file, const TFormObject& before, const TFormObject& after)
{
    return TTextFormUpdater(file).Update(before, after);
}
