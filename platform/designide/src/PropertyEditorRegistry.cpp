// Matching a property to its editor.
#include "PropertyEditorRegistry.hpp"

#include "StandardEditors.hpp"

#include <climits>
#include <optional>
#include <tuple>

namespace {

// Steps from `cls` up to `ancestor`, or nothing when it does not descend from it.
std::optional<int> Distance(TClass cls, TClass ancestor)
{
    // A class is 0 steps from itself and 1 from its parent. A null `cls` has no distance to
    // anything.
    int steps = 0;
    for (TClass c = cls; c; c = c->ClassParent(), ++steps)
        if (c == ancestor)
            return steps;
    return std::nullopt;
}

// Types match by pointer. Only class types also match through an ancestor, so an editor registered
// for a base class serves properties declared with a descendant, at a distance equal to the steps
// between them.
std::optional<int> TypeDistance(PTypeInfo propType, PTypeInfo registered)
{
    if (propType == registered)
        return 0;
    if (propType->Kind == TTypeKind::tkClass && registered->Kind == TTypeKind::tkClass &&
        propType->ClassType && registered->ClassType)
        return Distance(propType->ClassType, registered->ClassType);
    return std::nullopt;
}

// How well a registration fits; larger is more specific.
using Fit = std::tuple<bool, int, int, std::size_t>;

// Returns nothing when a condition of the registration fails, otherwise a rank that GetEditorClass
// can compare. An empty property name and a null component class are wildcards.
std::optional<Fit> Match(const TPropertyEditorRegistration& r, std::size_t order, PPropInfo prop,
                         TClass componentClass)
{
    if (!r.PropertyName.empty() && LowerCase(r.PropertyName) != LowerCase(prop->Name))
        return std::nullopt;
    const std::optional<int> type = TypeDistance(prop->PropType, r.PropertyType);
    if (!type)
        return std::nullopt;
    int component = INT_MAX; // any class: farther than every ancestor
    if (r.ComponentClass) {
        const std::optional<int> d =
            componentClass ? Distance(componentClass, r.ComponentClass) : std::nullopt;
        // The registration asks for a class that the component does not descend from, or the
        // component's class is unknown.
        if (!d)
            return std::nullopt;
        component = *d;
    }
    // Tuples compare from left to right: a named property beats an unnamed one, then the nearer
    // component class wins, then the nearer property type, then the later registration. Distances
    // are negated so that nearer is larger. For example, (false, -1, 0, 3) beats (false, -INT_MAX,
    // 0, 9): a parent class outranks "any class" even if registered earlier.
    return Fit{!r.PropertyName.empty(), -component, -*type, order};
}

} // namespace

// Used when no registration matches. The choice rests on the type's kind, apart from TColor, known
// by name, and bool, known by its type info.
TPropertyEditorClass DefaultEditorClass(PTypeInfo type)
{
    switch (type->Kind) {
    case TTypeKind::tkInteger:
        // The IDE's own editor for colours, found by the type's name as types are across modules.
        if (LowerCase(type->Name) == u"tcolor")
            return ClassOf<TColorProperty>();
        return ClassOf<TIntegerProperty>();
    case TTypeKind::tkInt64:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
        return ClassOf<TIntegerProperty>();
    case TTypeKind::tkEnumeration:
        // bool is an enumeration by kind as well, so it has to be singled out before the general
        // enumeration editor is chosen.
        return type == TypeInfoOf<bool>() ? ClassOf<TBoolProperty>() : ClassOf<TEnumProperty>();
    case TTypeKind::tkFloat:
        return ClassOf<TFloatProperty>();
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
        return ClassOf<TStringProperty>();
    case TTypeKind::tkSet:
        return ClassOf<TSetProperty>();
    case TTypeKind::tkClass:
        return ClassOf<TClassProperty>();
    case TTypeKind::tkMethod:
        return ClassOf<TMethodProperty>();
    default:
        // The remaining kinds get the base editor, which shows "(unknown)" and ignores new text.
        return ClassOf<TPropertyEditor>();
    }
}

TPropertyEditorClass GetEditorClass(PPropInfo prop, TClass componentClass)
{
    const auto& registrations = RegisteredPropertyEditors();
    std::optional<Fit> best;
    TPropertyEditorClass editor = nullptr;
    for (std::size_t i = 0; i < registrations.size(); ++i) {
        const std::optional<Fit> fit = Match(registrations[i], i, prop, componentClass);
        // No two fits are equal, because the registration index is part of each; the strict
        // comparison therefore never has to settle a tie.
        if (fit && (!best || *fit > *best)) {
            best = fit;
            editor = registrations[i].EditorClass;
        }
    }
    // The test is on `best` and not on `editor`: a winning registration with a null class must
    // return nullptr, which hides the property, and not fall back to the default editor.
    return best ? editor : DefaultEditorClass(prop->PropType);
}

std::unique_ptr<TPropertyEditor> CreatePropertyEditor(TPropertyEditorClass editorClass, IDesigner* designer,
                                                      const std::vector<TPersistent*>& instances,
                                                      const std::vector<PPropInfo>& props)
{
    if (!editorClass || !editorClass->InheritsFrom(ClassOf<TPropertyEditor>()))
        throw EPropertyError(u"Not a property editor class: " +
                             (editorClass ? editorClass->Name : String(u"nil")));
    // props[i] belongs to instances[i], so the two lists must have the same length.
    if (instances.empty() || instances.size() != props.size())
        throw EPropertyError(u"A property editor needs one property of each selected component");
    std::unique_ptr<TObject> object(editorClass->Create(nullptr));
    std::unique_ptr<TPropertyEditor> editor(dynamic_cast<TPropertyEditor*>(object.get()));
    // If the cast fails, `object` still owns the instance and frees it as the exception leaves.
    if (!editor)
        throw EPropertyError(u"Class " + editorClass->Name + u" did not construct a property editor");
    // For a moment both pointers hold the same instance. Giving up the first one here, before
    // anything else can throw, prevents a double delete.
    object.release();
    // The order matters: Setup creates the entries, SetPropEntry accepts only indexes that exist,
    // and Initialize runs last so that an editor can already read its properties there.
    editor->Setup(designer, static_cast<int>(instances.size()));
    for (std::size_t i = 0; i < instances.size(); ++i)
        editor->SetPropEntry(static_cast<int>(i), instances[i], props[i]);
    editor->Initialize();
    return editor;
}

// Shortcut for a single component: it picks the editor class itself. Where the property is hidden,
// the null class makes the call throw.
std::unique_ptr<TPropertyEditor> CreatePropertyEditor(IDesigner* designer, TPersistent* instance,
                                                      PPropInfo prop)
{
    return CreatePropertyEditor(GetEditorClass(prop, instance->ClassType()), designer, {instance}, {prop});
}
