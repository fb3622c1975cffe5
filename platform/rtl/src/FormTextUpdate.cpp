// Rewrites only the properties that changed: the file's lines are kept, except the lines of a
// changed or removed property, and new properties go after the property that precedes them.
#include "Classes.hpp"
#include "FormTextFile.hpp"

#include <map>

namespace {

// Three trees work together: the one stored in the file supplies line numbers, while `before` and
// `after` are compared to find the changes. Object only records dropped lines and inserted text;
// Update then builds the output, so a failure leaves nothing half written. The file is held by
// reference and must outlive the updater.
class TTextFormUpdater
{
public:
    explicit TTextFormUpdater(const TTextFormFile& file) : FFile(file), FDropped(file.Lines.size(), false) {}

    std::string Update(const TFormObject& before, const TFormObject& after)
    {
        Object(FFile.Form, before, after, 0);
        String out;
        // Step i emits line i, unless dropped, and then the text inserted after it. Step 0 has no
        // line and serves text that goes before the first one, hence the inclusive upper bound.
        for (std::size_t i = 0; i <= FFile.Lines.size(); ++i) {
            if (i > 0 && !FDropped[i - 1])
                out += FFile.Lines[i - 1];
            const auto inserted = FInserted.find(static_cast<int>(i));
            if (inserted != FInserted.end())
                out += inserted->second;
        }
        return EncodeFormText(out, FFile.Layout);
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

    static const TFormObject* Child(const TFormObject& obj, const String& name)
    {
        for (const auto& c : obj.Children)
            if (c.Name == name)
                return &c;
        return nullptr;
    }

    // Line numbers count from 1 and LastLine is included, while FDropped is indexed from 0.
    void Drop(const TFormProperty& p)
    {
        for (int line = p.FirstLine; line <= p.LastLine; ++line)
            FDropped[static_cast<std::size_t>(line - 1)] = true;
    }

    // The line after which a property that the file lacks goes: after the nearest property before
    // it (in the writer's order) that the file has, else after the object's header.
    int InsertionLine(const TFormObject& stored, const TFormObject& after, std::size_t index)
    {
        for (std::size_t i = index; i > 0; --i)
            if (const TFormProperty* p = Find(stored, after.Properties[i - 1].Name))
                return p->LastLine;
        return stored.FirstLine;
    }

    void Object(const TFormObject& stored, const TFormObject& before, const TFormObject& after, int level)
    {
        // Only property changes can be patched in, so added, removed or renamed components are
        // refused.
        if (before.Name != after.Name || before.Children.size() != after.Children.size())
            Fail(u"the components of " + stored.Name + u" changed");
        if (stored.FirstLine == 0)
            Fail(u"object " + stored.Name + u" was not read from text");
        for (std::size_t i = 0; i < after.Properties.size(); ++i) {
            const TFormProperty& now = after.Properties[i];
            const TFormProperty* was = Find(before, now.Name);
            // An unchanged property keeps its lines as they are, even if it is missing from the
            // file.
            if (was && was->Value == now.Value)
                continue;
            const String text = PropertyText(now, level + 1, FFile.Layout);
            if (const TFormProperty* inFile = Find(stored, now.Name)) {
                Drop(*inFile);
                FInserted[inFile->FirstLine - 1] += text;
            } else {
                FInserted[InsertionLine(stored, after, i)] += text;
            }
        }
        // A removed property that the file does not contain needs no edit.
        for (const auto& was : before.Properties)
            if (!Find(after, was.Name))
                if (const TFormProperty* inFile = Find(stored, was.Name))
                    Drop(*inFile);
        for (std::size_t i = 0; i < after.Children.size(); ++i) {
            const TFormObject& child = after.Children[i];
            // Children are matched by name, not by position, so a different order is accepted and
            // the file keeps its own.
            const TFormObject* old = Child(before, child.Name);
            const TFormObject* inFile = Child(stored, child.Name);
            if (!old || !inFile)
                Fail(u"component " + child.Name + u" is not in the file");
            Object(*inFile, *old, child, level + 1);
        }
    }

    const TTextFormFile& FFile;
    std::vector<bool> FDropped;
    std::map<int, String> FInserted; // after which line (0: before the first)
};

} // namespace

std::string UpdateTextForm(const TTextFormFile& file, const TFormObject& before, const TFormObject& after)
{
    return TTextFormUpdater(file).Update(before, after);
}
