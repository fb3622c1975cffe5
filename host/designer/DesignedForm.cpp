/*
 * Holds the form being designed as a live TForm, with the parts of its file that cannot be read
 * into it kept beside it. Drop, Delete and Paste end in Changed, which records a written copy of
 * the whole form in the history; SetPlace and SetSize do not, so their caller reports the change.
 * Undo and Redo rebuild the form from such a copy, which makes earlier component pointers invalid.
 * FSaved is the writing at the last load or save, and a comparison with it decides whether the
 * form is modified.
 */
#include "DesignedForm.hpp"

#include "ComponentClipboard.hpp"
#include "FormFile.hpp"
#include "FormReader.hpp"
#include "Forms.hpp"
#include "OsFileNames.hpp"
#include "TypInfo.hpp"

#include <algorithm>
#include <filesystem>

namespace {

// An integer property of the component, or nullptr.
PPropInfo IntegerProperty(const TComponent* component, const char16_t* name)
{
    // A property without a setter counts as missing too, so one that is found can also be written.
    PPropInfo prop = GetPropInfo(component, name);
    PTypeInfo type = prop ? prop->PropType.Get() : nullptr;
    return type && type->Kind == TTypeKind::tkInteger && prop->SetOrd ? prop : nullptr;
}

// Components read without a place of their own go in cascades of ten from the top-left corner,
// each cascade right of the one before, so that every one can be reached.
TDesignRect CascadePlace(int index)
{
    // Index 12 is the third place of the second cascade: step 48, one column to the right, top 64.
    const int step = 24 * (index % 10);
    const int column = (DesignFrameWidth + 16 + 9 * 24) * (index / 10);
    return {16 + column + step, 16 + step, DesignFrameWidth, DesignFrameHeight};
}

// The designer information's halves are 16-bit words, as the form file stores them.
constexpr int MaxDesignPlace = 0xFFFF;

std::int32_t DesignInfoOf(int left, int top)
{
    // Left is the low word and top the high one: 16 and 40 give 40 * 65536 + 16 = 2621456. Without
    // the clamp a negative left would spill into the top.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::clamp(left, 0, MaxDesignPlace)) |
                                     static_cast<std::uint32_t>(std::clamp(top, 0, MaxDesignPlace)) << 16);
}

bool HasOwnPlace(const TComponent* component)
{
    return IntegerProperty(component, u"Left") && IntegerProperty(component, u"Top");
}

bool SameFile(const String& a, const String& b)
{
    std::error_code error;
    try {
        // Equal names need no look at the disk. Where a file cannot be examined, equivalent
        // reports through the error code and the answer is false.
        return a == b || std::filesystem::equivalent(FileNameToOsPath(a), FileNameToOsPath(b), error);
    } catch (const EInOutError&) {
        return false; // a name that no file can have
    }
}

} // namespace

TDesignedForm::TDesignedForm()
{
    // The untouched form is both the saved state and the start of the history, so a new form is
    // not modified and has nothing to undo.
    Reset();
    FSaved = Written();
    FHistory.Reset(FSaved);
}

TDesignedForm::~TDesignedForm() = default;

void TDesignedForm::Reset()
{
    FFile = TTextFormFile{};
    FRoot = std::make_unique<TForm>(nullptr, 0);
    FKept = TKeptParts{};
    FRoot->SetName(u"Form1");
    FRoot->SetCaption(u"Form1");
    FRoot->SetWidth(NewFormWidth);
    FRoot->SetHeight(NewFormHeight);
    FRootClassName = FRoot->ClassName();
}

std::unique_ptr<TForm> TDesignedForm::RootOf(TFormObject stored, TKeptParts& kept)
{
    // The object is made as a plain TForm whatever class the file names. The parameter is a copy,
    // so the caller still has the stored name.
    stored.ClassName = ClassOf<TForm>()->Name;
    auto root = std::make_unique<TForm>(nullptr, 0);
    root->SetName(stored.Name);
    ReadRootComponent(root.get(), ReadablePart(stored, root.get(), kept));
    // Has to follow the reading, since only then does the root have its components.
    BindKeptProperties(kept, root.get());
    return root;
}

void TDesignedForm::Load(const String& path)
{
    std::string bytes;
    TTextFormFile file = ReadFormFile(path, DefaultAnsiCodePage, &bytes);
    const TFormObject& stored = file.Form;
    const auto fail = [&path](const String& why) {
        throw EReadError(u"Cannot read form file " + path + u": " + why);
    };
    // A form class of the developer's own ("TForm1") is read as a form; a registered class that is
    // no form is not.
    if (TClass cls = GetClass(stored.ClassName); cls && !cls->InheritsFrom(ClassOf<TForm>()))
        fail(u"it holds a " + MessageExcerpt(stored.ClassName) + u", not a form");
    std::unique_ptr<TForm> root;
    // The new form is built in locals, so a file that fails to read leaves the current form and
    // its history as they were.
    TKeptParts kept;
    try {
        root = RootOf(stored, kept);
    } catch (const Exception& e) {
        fail(e.Message);
    }
    FRoot = std::move(root);
    FKept = std::move(kept);
    FRootClassName = stored.ClassName;
    // Components of a file written without their places get them here; the file is no different
    // for that until it is saved.
    int unplaced = 0;
    // Designer information of 0 is taken as no place at all, so a component stored at exactly 0, 0
    // is moved into the cascade too.
    for (TComponent* c : Components())
        if (!HasOwnPlace(c) && c->GetDesignInfo() == 0) {
            const TDesignRect r = CascadePlace(unplaced++);
            c->SetDesignInfo(DesignInfoOf(r.Left, r.Top));
        }
    FFileName = path;
    // Taken after the cascade has given out places, so these do not make the form count as
    // modified.
    FSaved = Written();
    // `stored` refers into this file object, so the move comes after its last use.
    FFile = std::move(file);
    FFileBytes = std::move(bytes);
    FHistory.Reset(FSaved);
}

std::vector<TComponent*> TDesignedForm::Components() const
{
    std::vector<TComponent*> list;
    for (int i = 0; i < FRoot->ComponentCount(); ++i)
        list.push_back(FRoot->Components(i));
    return list;
}

TComponent* TDesignedForm::Drop(TClass cls, int x, int y)
{
    std::unique_ptr<TObject> object(cls->Create(FRoot.get()));
    auto* component = dynamic_cast<TComponent*>(object.get());
    if (!component)
        throw EComponentError(u"Class " + cls->Name + u" is not a component class");
    // The root owns the component now; the guard was for an object that is no component.
    object.release();
    const String base = cls->Name.size() > 1 && cls->Name[0] == u'T' ? cls->Name.substr(1) : cls->Name;
    int n = 1;
    while (FRoot->FindComponent(base + IntToStr(n)))
        ++n;
    component->SetName(base + IntToStr(n));
    // Name and place are set before the change is recorded, so one undo takes back the whole drop.
    SetPlace(component, x, y);
    Changed();
    return component;
}

TDesignRect TDesignedForm::Bounds(TComponent* component) const
{
    // Unsigned, so that a top of 32768 or more, which sets the sign bit, does not come out
    // negative.
    const auto info = static_cast<std::uint32_t>(component->GetDesignInfo());
    TDesignRect r{static_cast<int>(info & 0xFFFFu), static_cast<int>(info >> 16), DesignFrameWidth,
                  DesignFrameHeight};
    const auto read = [component](const char16_t* name, int& into) {
        if (PPropInfo prop = IntegerProperty(component, name))
            into = static_cast<int>(GetOrdProp(component, prop));
    };
    // Each property overrides its own value only: a component with just a Width keeps the place
    // from its designer information and the default height.
    read(u"Left", r.Left);
    read(u"Top", r.Top);
    read(u"Width", r.Width);
    read(u"Height", r.Height);
    // A kept component stands for an object whose values are still in its stored form, so those
    // have the last word. Values that are no integer or lie outside 0 to 65535 are passed over.
    if (const auto* kept = dynamic_cast<const TKeptComponent*>(component)) {
        const auto index = static_cast<std::size_t>(kept->KeptIndex);
        if (kept->KeptIndex >= 0 && index < FKept.Objects.size()) {
            const TFormObject& stored = FKept.Objects[index];
            const auto given = [&stored](const char16_t* name, int& into) {
                const TFormValue* v = stored.FindProperty(name);
                if (v && v->IsInteger() && v->Int() >= 0 && v->Int() <= MaxDesignPlace)
                    into = static_cast<int>(v->Int());
            };
            given(u"Left", r.Left);
            given(u"Top", r.Top);
            given(u"Width", r.Width);
            given(u"Height", r.Height);
        }
    }
    return r;
}

TDesignRect TDesignedForm::FormArea() const
{
    const int width = FRoot->GetWidth(), height = FRoot->GetHeight();
    // Each side falls back on its own, so the area is not empty even for a form stored without a
    // size.
    return {0, 0, width > 0 ? width : NewFormWidth, height > 0 ? height : NewFormHeight};
}

bool TDesignedForm::CanResize(const TComponent* component)
{
    return IntegerProperty(component, u"Width") && IntegerProperty(component, u"Height");
}

void TDesignedForm::SetPlace(TComponent* component, int left, int top)
{
    // Kept components stay where their stored object puts them.
    if (dynamic_cast<TKeptComponent*>(component))
        return;
    left = std::clamp(left, 0, MaxDesignPlace);
    top = std::clamp(top, 0, MaxDesignPlace);
    // Bounds prefers the properties to the designer information, so the place is written where it
    // will be read back.
    if (HasOwnPlace(component)) {
        SetOrdProp(component, IntegerProperty(component, u"Left"), left);
        SetOrdProp(component, IntegerProperty(component, u"Top"), top);
    } else {
        component->SetDesignInfo(DesignInfoOf(left, top));
    }
}

void TDesignedForm::SetSize(TComponent* component, int width, int height)
{
    if (!CanResize(component) || dynamic_cast<TKeptComponent*>(component))
        return;
    SetOrdProp(component, IntegerProperty(component, u"Width"), std::max(width, MinimumSize));
    SetOrdProp(component, IntegerProperty(component, u"Height"), std::max(height, MinimumSize));
}

void TDesignedForm::Delete(const std::vector<TComponent*>& components)
{
    if (components.empty())
        return;
    // Only components owned directly by this form are freed; null and others are skipped. The
    // owner is read through the pointer, so each component may be listed only once.
    for (TComponent* c : components)
        if (c && c->GetOwner() == FRoot.get())
            delete c; // its owner lets go of it as it is freed
    Changed();
}

std::vector<TComponent*> TDesignedForm::Paste(const std::vector<TFormObject>& objects)
{
    // All are made and read before any joins the form, so that a bad one leaves the form as it was.
    std::vector<std::unique_ptr<TComponent>> made;
    // The new components are not on the form yet, so their names are collected here. Two objects
    // named Dravon1 pasted next to a Dravon1 become Dravon2 and Dravon3.
    std::vector<String> names;
    for (TFormObject object : objects) {
        TClass cls = GetClass(object.ClassName);
        if (!cls || !cls->InheritsFrom(ClassOf<TComponent>()) || cls->InheritsFrom(ClassOf<TForm>()) ||
            cls == ClassOf<TKeptComponent>())
            throw EReadError(u"Cannot paste " + object.Name + u": " + object.ClassName +
                             u" is not a registered component class");
        std::unique_ptr<TObject> created(cls->Create(nullptr));
        std::unique_ptr<TComponent> component(dynamic_cast<TComponent*>(created.get()));
        // The class check above makes the cast succeed, so the component has taken over the object
        // and it must not be freed twice.
        created.release();
        object.Name = UniqueComponentName(*FRoot, object.Name, names);
        names.push_back(object.Name);
        try {
            component->SetName(object.Name);
            ReadRootComponent(component.get(), object);
        } catch (const Exception& e) {
            throw EReadError(u"Cannot paste " + object.Name + u": " + e.Message);
        }
        made.push_back(std::move(component));
    }
    std::vector<TComponent*> pasted;
    for (auto& component : made) {
        // Inserted before the release, so that if the insertion throws, the object still has its
        // unique_ptr to free it.
        FRoot->InsertComponent(component.get());
        pasted.push_back(component.release());
    }
    // One history entry for the whole paste, and none for an empty list.
    if (!pasted.empty())
        Changed();
    return pasted;
}

std::vector<TFormObject> TDesignedForm::Written(const std::vector<TComponent*>& components) const
{
    std::vector<TFormObject> objects;
    // A kept component has no class here to paste it as.
    for (TComponent* c : Components())
        if (std::find(components.begin(), components.end(), c) != components.end() &&
            !dynamic_cast<TKeptComponent*>(c))
            objects.push_back(FormOf(c));
    return objects;
}

void TDesignedForm::BeginChange()
{
    ++FChangeDepth;
}

void TDesignedForm::EndChange()
{
    // Only the outermost end records, and only if something changed; an end without a beginning
    // does nothing. Two drops between the calls give one history entry.
    if (FChangeDepth > 0 && --FChangeDepth == 0 && FChangedInside) {
        // Cleared first, so that the next group starts without a change of its own. The depth is 0
        // by now, so Changed records.
        FChangedInside = false;
        Changed();
    }
}

void TDesignedForm::Changed()
{
    if (FChangeDepth > 0)
        FChangedInside = true;
    else
        FHistory.Record(Written());
    // Runs inside a group as well, so the display follows each step while the history waits for
    // the end.
    if (OnChange)
        OnChange();
}

void TDesignedForm::Restore(const TFormObject& form)
{
    // The history holds writings of this form, which its classes read back.
    TKeptParts kept;
    // Built completely before the current form is let go, so a failure here changes nothing.
    std::unique_ptr<TForm> root = RootOf(form, kept);
    FRoot = std::move(root);
    FKept = std::move(kept);
    // Called directly and not through Changed, which would record the undo itself as a new step.
    // Listeners must drop their component pointers here, as the old form is gone.
    if (OnChange)
        OnChange();
}

void TDesignedForm::Undo()
{
    if (CanUndo())
        Restore(FHistory.Undo());
}

void TDesignedForm::Redo()
{
    if (CanRedo())
        Restore(FHistory.Redo());
}

TComponent* TDesignedForm::ComponentAt(int x, int y) const
{
    const auto list = Components();
    // Backwards, so that where frames overlap the component added last is found.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (Bounds(*it).Contains(x, y))
            return *it;
    return nullptr;
}

TFormObject TDesignedForm::Written() const
{
    TFormObject form = FormOf(FRoot.get());
    // The live root is a plain TForm; the class name from the file goes back in, then the kept
    // parts.
    form.ClassName = FRootClassName;
    return WithKeptParts(form, FKept, FRoot.get());
}

bool TDesignedForm::IsModified() const
{
    // Compares contents and keeps no flag, so undoing back to the saved state makes the form
    // unmodified again.
    return Written() != FSaved;
}

void TDesignedForm::Save(const String& path)
{
    TFormObject form = Written();
    // Nothing is written when the same file still exists and the form has not changed. Another
    // path, or a file deleted meanwhile, is written even so.
    if (form == FSaved && !FFileName.empty() && SameFile(path, FFileName) && FileExists(path))
        return;
    // A file read or saved before keeps its lines, encoding and line ends; a new one is CRLF.
    const std::string text = FFile.Text.empty() ? WholeFormText(form) : UpdatedFormText(FFile, FSaved, form);
    // The earlier bytes belong to the old file, so they are passed on only when that same file is
    // written.
    const bool sameFile = !FFileName.empty() && SameFile(path, FFileName);
    WriteFormFile(path, text, sameFile ? &FFileBytes : nullptr);
    // The written text becomes the base for the next save's update. All of this follows the write,
    // so if it throws, the form still compares against the earlier state.
    FFile = ReadTextForm(text, FFile.Layout.CodePage);
    FFileBytes = text;
    FFileName = path;
    FSaved = std::move(form);
}

bool TDesignedForm::QueryClose(const std::function<TSaveAnswer()>& ask, const std::function<bool()>& save)
{
    if (!IsModified())
        return true;
    switch (ask()) {
    case TSaveAnswer::Save:
        // A save that returns false keeps the form open, just as Cancel does.
        return save();
    case TSaveAnswer::Discard:
        return true;
    case TSaveAnswer::Cancel:
        break;
    }
    return false;
}

void TDesignedForm::Modified()
{
    // For changes made to a component from outside, such as by a property editor; they enter the
    // history like the form's own.
    Changed();
}

String TDesignedForm::ShownClassName(const TComponent* component) const
{
    // The root is a TForm in memory, so its own class name would hide the developer's, such as
    // "TForm1".
    return component == FRoot.get() ? FRootClassName : DesignedClassName(component);
}

TComponent* TDesignedForm::GetRoot()
{
    return FRoot.get();
}
