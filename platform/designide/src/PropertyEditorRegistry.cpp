#include "PropertyEditorRegistry.hpp"

TPropertyEditorClass GetEditorClass(PPropInfo prop, TClass componentClass)
{
    (void)componentClass;
    (void)prop;
    return ClassOf<TClassProperty>();
}

std::unique_ptr<TPropertyEditor> CreatePropertyEditor(IDesigner* designer, TPersistent* instance, PPropInfo prop)
{
    TPropertyEditorClass cls = GetEditorClass(prop, instance->ClassType());
    std::unique_ptr<TPropertyEditor> editor(dynamic_cast<TPropertyEditor*>(cls->Create(nullptr)));
    editor->Setup(designer, 1);
    editor->SetPropEntry(0, instance, prop);
    editor->Initialize();
    return editor;
}
