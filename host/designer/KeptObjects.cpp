/*
 * Splits a form as read into the part that registered classes can read and the rest, and joins the
 * two again for writing. ReadablePart fills TKeptParts and returns a form in which unreadable
 * objects are placeholders; once the components exist, BindKeptProperties ties the kept property
 * lists to them; WithKeptParts puts everything back into the written form. The order matters,
 * since each step uses what the one before left in TKeptParts.
 */
#include "KeptObjects.hpp"

#include "FormReader.hpp"
#include "Forms.hpp"

#include <functional>
#include <memory>

PUBLISHED_TABLE(TKeptComponent, Fields{}, Methods{},
                Properties{Property(u"KeptIndex", &TKeptComponent::KeptIndex),
                           Property(u"KeptClass", &TKeptComponent::KeptClass)})

namespace {

// Several registrations may live at once and share the one class, so the first registers it and
// the last removes it.
int Registrations = 0;

// A new component of a registered class that the form reader creates, to ask which properties the
// class reads; nullptr for any other class.
std::unique_ptr<TComponent> Prototype(const String& className)
{
    TClass cls = GetClass(className);
    // Refusing TKeptComponent means that a file object naming that class is itself kept, so its
    // KeptIndex is not mistaken for one given out by Kept.
    if (!cls || !cls->InheritsFrom(ClassOf<TComponent>()) || !cls->CanCreate() ||
        cls->InheritsFrom(ClassOf<TForm>()) || cls == ClassOf<TKeptComponent>())
        return nullptr;
    try {
        std::unique_ptr<TObject> created(cls->Create(nullptr));
        if (auto* component = dynamic_cast<TComponent*>(created.get())) {
            created.release();
            return std::unique_ptr<TComponent>(component);
        }
    } catch (const Exception&) {
    }
    return nullptr;
}

// Whether a component of the form's own can be made of the object: every class in it registered,
// and every object in it that has properties its class does not read named, since those
// properties are found again by the component of that name.
bool Readable(const TFormObject& object)
{
    const auto prototype = Prototype(object.ClassName);
    if (!prototype)
        return false;
    if (object.Name.empty())
        for (const auto& p : object.Properties)
            if (!HasFormProperty(prototype.get(), p.Name))
                return false;
    // One unreadable descendant makes the whole object unreadable: a known container around a
    // child of an unknown class is kept together with it.
    for (const auto& child : object.Children)
        if (!Readable(child))
            return false;
    return true;
}

class TSplitter
{
public:
    explicit TSplitter(TKeptParts& kept) : FKept(kept) {}

    // The object's properties that the instance reads; the whole list is kept when some are not.
    void Properties(const TFormObject& stored, TComponent* instance, const String& name,
                    TFormObject& readable)
    {
        readable.Properties.clear();
        for (const auto& p : stored.Properties)
            if (HasFormProperty(instance, p.Name))
                readable.Properties.push_back(p);
        // The whole list, not just the unread properties, because Merged needs the file's order to
        // put them back in their places.
        if (readable.Properties.size() != stored.Properties.size())
            FKept.Named[LowerCase(name)] = stored.Properties;
    }

    TFormObject Known(const TFormObject& stored)
    {
        TFormObject readable = stored;
        const auto prototype = Prototype(stored.ClassName);
        Properties(stored, prototype.get(), stored.Name, readable);
        for (std::size_t i = 0; i < stored.Children.size(); ++i)
            readable.Children[i] = Known(stored.Children[i]);
        return readable;
    }

    TFormObject Kept(const TFormObject& stored)
    {
        TFormObject placeholder;
        placeholder.ClassName = ClassOf<TKeptComponent>()->Name;
        placeholder.Name = stored.Name;
        // KeptIndex is the position the object takes with the push_back below: 0 for the first, 1
        // for the next. The children are not copied here; they stay inside the stored object.
        placeholder.Properties = {
            {u"KeptIndex", TFormValue::Integer(static_cast<std::int64_t>(FKept.Objects.size()))},
            {u"KeptClass", TFormValue::Str(stored.ClassName)}};
        FKept.Objects.push_back(stored);
        return placeholder;
    }

private:
    TKeptParts& FKept;
};

// The file's properties in its order, each known one as now written (or gone when it is not written
// any more), the unknown ones as they were; a written one the file lacks goes after the one before
// it in the writing.
std::vector<TFormProperty> Merged(const std::vector<TFormProperty>& stored,
                                  const std::vector<TFormProperty>& written,
                                  const std::function<bool(const String&)>& known)
{
    std::vector<TFormProperty> out;
    std::vector<bool> used(written.size(), false);
    for (const auto& p : stored) {
        if (!known(p.Name)) {
            out.push_back(p);
            continue;
        }
        for (std::size_t i = 0; i < written.size(); ++i)
            if (!used[i] && SameText(written[i].Name, p.Name)) {
                out.push_back({p.Name, written[i].Value});
                used[i] = true;
                break;
            }
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (used[i])
            continue;
        // Looks back through the writing for the nearest property already in out. With stored A,
        // X, B, where X is unknown, and written A, C, B, the loop above gives A, X, B, and C goes
        // in after A: A, C, X, B. With none found before it, at stays 0 and the property goes
        // first.
        std::size_t at = 0;
        for (std::size_t before = i; before > 0 && at == 0; --before)
            for (std::size_t k = out.size(); k > 0; --k)
                if (SameText(out[k - 1].Name, written[before - 1].Name)) {
                    at = k;
                    break;
                }
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), written[i]);
    }
    return out;
}

TFormObject Merge(const TFormObject& written, const TKeptParts& kept, const TComponent* component,
                  TComponent* root)
{
    TFormObject out = written;
    // Looked up by component, not by name, so a component renamed since it was read still gets its
    // properties back.
    if (const auto it = kept.Properties.find(component); component && it != kept.Properties.end()) {
        // The root is tested against a plain TForm, since Prototype refuses form classes.
        const auto prototype = component == root ? nullptr : Prototype(written.ClassName);
        std::unique_ptr<TForm> form = component == root ? std::make_unique<TForm>(nullptr, 0) : nullptr;
        TComponent* instance = form ? form.get() : prototype.get();
        out.Properties = Merged(it->second, written.Properties, [&](const String& name) {
            return instance && HasFormProperty(instance, name);
        });
    }
    for (std::size_t i = 0; i < written.Children.size(); ++i) {
        const TFormObject& child = written.Children[i];
        // The stored object replaces the placeholder whole, children included, so nothing done to
        // the placeholder is written.
        if (SameText(child.ClassName, ClassOf<TKeptComponent>()->Name)) {
            const TFormValue* index = child.FindProperty(u"KeptIndex");
            const std::int64_t at = index ? index->Int() : -1;
            if (at >= 0 && static_cast<std::size_t>(at) < kept.Objects.size()) {
                out.Children[i] = kept.Objects[static_cast<std::size_t>(at)];
                continue;
            }
        }
        out.Children[i] =
            Merge(child, kept, child.Name.empty() ? nullptr : root->FindComponent(child.Name), root);
    }
    return out;
}

} // namespace

String DesignedClassName(const TComponent* component)
{
    if (const auto* kept = dynamic_cast<const TKeptComponent*>(component))
        return kept->KeptClass;
    return component->ClassName();
}

TKeptClassRegistration::TKeptClassRegistration()
{
    if (Registrations++ == 0)
        RegisterClass(ClassOf<TKeptComponent>());
}

TKeptClassRegistration::~TKeptClassRegistration()
{
    if (--Registrations == 0)
        UnRegisterClass(ClassOf<TKeptComponent>());
}

TFormObject ReadablePart(const TFormObject& form, TComponent* root, TKeptParts& kept)
{
    // Emptied first, so that the indexes start at 0 for this form.
    kept = TKeptParts{};
    TSplitter split(kept);
    TFormObject readable = form;
    split.Properties(form, root, String(), readable);
    for (std::size_t i = 0; i < form.Children.size(); ++i)
        readable.Children[i] =
            Readable(form.Children[i]) ? split.Known(form.Children[i]) : split.Kept(form.Children[i]);
    return readable;
}

// Must run after the components are made and named but before one is renamed, because it finds
// them by the file's names; the root's own list is under the empty name. A list whose component is
// not found is dropped.
void BindKeptProperties(TKeptParts& kept, TComponent* root)
{
    for (auto& [name, properties] : kept.Named)
        if (const TComponent* component = name.empty() ? root : root->FindComponent(name))
            kept.Properties[component] = std::move(properties);
    kept.Named.clear();
}

// The root must be the one that kept was bound to, as the property lists are found by component
// pointer.
TFormObject WithKeptParts(const TFormObject& written, const TKeptParts& kept, TComponent* root)
{
    return Merge(written, kept, root, root);
}
