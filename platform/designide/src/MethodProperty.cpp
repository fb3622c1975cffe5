// The editor of event properties: a handler is named by a published method of the designed root.
#include "StandardEditors.hpp"

namespace {
// Handler names are identifiers, and identifiers ignore case.
const TPublishedMethod* FindHandler(TClass root, const String& name)
{
    // Starts at the root's own class and goes up, so a method of a descendant is found before one
    // of the same name in an ancestor.
    for (TClass c = root; c; c = c->ClassParent())
        for (const auto& m : c->Tables().Methods)
            if (LowerCase(m.Name) == LowerCase(name))
                return &m;
    return nullptr;
}
} // namespace

PUBLISHED_TABLE(TMethodProperty)
TMethodProperty::~TMethodProperty() = default;

bool TMethodProperty::AllEqual()
{
    // Handlers are compared as values, not by the name shown, so two blank names need not mean
    // equal events.
    const TNotifyEvent first = GetMethodValue();
    for (int i = 1; i < PropCount(); ++i)
        if (!(GetMethodValueAt(i) == first))
            return false;
    return true;
}

TPropertyAttributes TMethodProperty::GetAttributes()
{
    return {paMultiSelect, paValueList, paSortList, paRevertable};
}

String TMethodProperty::GetValue()
{
    const TNotifyEvent handler = GetMethodValue();
    // An event without an object has no class to search for a name, so it shows as blank, like an
    // unassigned one.
    if (!handler || !handler.Data)
        return String();
    // The name is looked up in the class of the object the handler is bound to, which need not be
    // the designer's root. Code that is no published method there also gives a blank.
    const TPublishedMethod* method = handler.Data->ClassType()->FindMethodByCode(handler.Code);
    return method ? method->Name : String();
}

void TMethodProperty::GetValues(const std::function<void(const String&)>& proc)
{
    TComponent* root = LookupRoot();
    if (!root)
        return;
    // Names come class by class, the root's own first and then those of its ancestors. A name
    // published in two of these classes is passed twice.
    for (TClass c = root->ClassType(); c; c = c->ClassParent())
        for (const auto& m : c->Tables().Methods)
            proc(m.Name);
}

void TMethodProperty::SetValue(const String& value)
{
    // Empty text is the way to unassign: it clears the event in every selected component and needs
    // no root.
    if (value.empty()) {
        SetMethodValue(TNotifyEvent{});
        return;
    }
    TComponent* root = LookupRoot();
    const TPublishedMethod* method = root ? FindHandler(root->ClassType(), value) : nullptr;
    // Fails both when the name is unknown and when there is no root at all; only the first case
    // can name a class in the message.
    if (!method)
        throw EPropertyError(u"Method " + value + u" not found" +
                             (root ? u" in " + root->ClassName() : String()));
    // The handler is bound to the root object, not to the component whose event is set, because
    // the method belongs to the root's class.
    SetMethodValue(TNotifyEvent{root, method->Code});
}

// The designer's root; without a designer, the outermost owner of the first component.
TComponent* TMethodProperty::LookupRoot()
{
    if (Designer() && Designer()->GetRoot())
        return Designer()->GetRoot();
    // The fallback needs a TComponent. For another TPersistent the cast gives nullptr, and the
    // callers then offer no names and find no method.
    auto* c = dynamic_cast<TComponent*>(GetComponent(0));
    // Climbs until a component has no owner: for a button owned by a panel that is owned by an
    // unowned form, the result is the form.
    while (c && c->GetOwner())
        c = c->GetOwner();
    return c;
}
