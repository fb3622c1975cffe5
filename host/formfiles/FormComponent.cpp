/*
 * Finds one object in a parsed form tree, loads it into a live component and merges the
 * component's edits into a copy of the tree. The steps share a place, a list of child indices: the
 * search returns it, and later steps walk it down from the root again. As it holds no pointers, it
 * fits the copy as well as the original, but only while no child is added, removed or reordered
 * above or beside the object. Failures of searching and loading leave as EReadError through Fail.
 */
#include "FormComponent.hpp"

#include "FormReader.hpp"

#include <algorithm>
#include <functional>

namespace {

[[noreturn]] void Fail(const String& path, const String& why)
{
    throw EReadError(u"Cannot read form file " + path + u": " + why);
}

// Visits the parent before its children. `place` is one shared path, pushed and popped around each
// child, so a match stores a copy of it: the root gives {}, the first child of the root's second
// child {1, 0}.
void Collect(const TFormObject& object, TObjectPlace& place, std::vector<TObjectPlace>& found,
             const std::function<bool(const TFormObject&)>& wanted)
{
    if (wanted(object))
        found.push_back(place);
    for (std::size_t i = 0; i < object.Children.size(); ++i) {
        place.push_back(i);
        Collect(object.Children[i], place, found, wanted);
        place.pop_back();
    }
}

std::vector<TObjectPlace> Places(const TFormObject& form,
                                 const std::function<bool(const TFormObject&)>& wanted)
{
    std::vector<TObjectPlace> found;
    TObjectPlace place;
    Collect(form, place, found, wanted);
    return found;
}

// The result points into `properties` and lasts only until that vector changes; null when no name
// matches.
const TFormProperty* Find(const std::vector<TFormProperty>& properties, const String& name)
{
    for (const auto& p : properties)
        if (SameText(p.Name, name))
            return &p;
    return nullptr;
}

// Where a property that the object lacks goes: after the nearest one before it in the writing that
// the object has, as the writer orders them; first when there is none.
std::size_t NewPlace(const std::vector<TFormProperty>& properties, const TFormObject& after,
                     std::size_t index)
{
    // Both loops count one above the index they read, so the match's `at` is already the slot
    // after it. With `after` holding Left, Top, Width and the object Left, Color, Width (index 2)
    // misses Top, finds Left and goes to 1, before Color.
    for (std::size_t i = index; i > 0; --i)
        for (std::size_t at = properties.size(); at > 0; --at)
            if (SameText(properties[at - 1].Name, after.Properties[i - 1].Name))
                return at;
    return 0;
}

} // namespace

const TFormObject& ObjectAt(const TFormObject& form, const TObjectPlace& place)
{
    const TFormObject* object = &form;
    // An empty place yields the root; an index beyond the children raises std::out_of_range.
    for (std::size_t i : place)
        object = &object->Children.at(i);
    return *object;
}

TObjectPlace FindComponentObject(const TFormObject& form, const String& className, const String& name,
                                 const String& path)
{
    if (!name.empty()) {
        const auto named = Places(form, [&](const TFormObject& o) { return SameText(o.Name, name); });
        if (named.empty())
            Fail(path, u"it holds no component " + MessageExcerpt(name));
        if (named.size() > 1)
            Fail(path, u"it holds the name " + MessageExcerpt(name) + u" " +
                           IntToStr(static_cast<int>(named.size())) + u" times");
        const TFormObject& object = ObjectAt(form, named[0]);
        if (!SameText(object.ClassName, className))
            Fail(path, u"component " + MessageExcerpt(object.Name) + u" is a " +
                           MessageExcerpt(object.ClassName) + u", not a " + className);
        return named[0];
    }
    const auto ofClass = Places(form, [&](const TFormObject& o) { return SameText(o.ClassName, className); });
    if (ofClass.size() == 1)
        return ofClass[0];
    if (ofClass.empty()) {
        if (form.Children.empty())
            Fail(path, u"it holds a " + MessageExcerpt(form.ClassName) + u", not a " + className);
        Fail(path, u"it holds no " + className);
    }
    String names;
    for (const auto& place : ofClass) {
        const String& n = ObjectAt(form, place).Name;
        names += (names.empty() ? u"" : u", ") + (n.empty() ? String(u"(unnamed)") : MessageExcerpt(n));
    }
    Fail(path, u"it holds " + IntToStr(static_cast<int>(ofClass.size())) + u" " + className +
                   u" components (" + names + u"); give --component NAME");
}

void LoadKnownProperties(TComponent* component, const TFormObject& object, const String& path)
{
    TFormObject known;
    // Children stay empty here, so the reader is given this object alone.
    known.ClassName = component->ClassName();
    known.Name = object.Name;
    for (const auto& p : object.Properties)
        if (HasFormProperty(component, p.Name))
            known.Properties.push_back(p);
    try {
        component->SetName(object.Name);
        ReadRootComponent(component, known);
    } catch (const Exception& e) {
        Fail(path, e.Message);
    }
}

TFormObject WithComponentChanges(const TFormObject& form, const TObjectPlace& place,
                                 const TFormObject& before, const TFormObject& after)
{
    TFormObject changed = form;
    TFormObject* object = &changed;
    for (std::size_t i : place)
        object = &object->Children.at(i);
    auto& properties = object->Properties;
    for (std::size_t i = 0; i < after.Properties.size(); ++i) {
        const TFormProperty& now = after.Properties[i];
        const TFormProperty* was = Find(before.Properties, now.Name);
        // The two writings are compared, not the file: a value written alike both times is not
        // added to a file that lacks it.
        if (was && was->Value == now.Value)
            continue;
        bool set = false;
        for (auto& p : properties)
            if (SameText(p.Name, now.Name)) {
                p.Value = now.Value;
                set = true;
            }
        // Properties inserted in earlier rounds count as neighbours, so several new ones keep the
        // writer's order.
        if (!set)
            properties.insert(properties.begin() +
                                  static_cast<std::ptrdiff_t>(NewPlace(properties, after, i)),
                              {now.Name, now.Value});
    }
    // Only names that `before` wrote can go; a property in neither writing stays.
    for (const auto& was : before.Properties)
        if (!Find(after.Properties, was.Name))
            properties.erase(
                std::remove_if(properties.begin(), properties.end(),
                               [&](const TFormProperty& p) { return SameText(p.Name, was.Name); }),
                properties.end());
    return changed;
}
