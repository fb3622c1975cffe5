/*
 * Keeps the form being designed as a live TForm and tells whether it changed by comparing its
 * written form with the snapshot in FSaved. Load builds a new root aside and swaps it in once
 * reading has succeeded. Positions come from a component's own properties where it has them and
 * from FPlaces otherwise. FFileName, FFile, FFileBytes and FSaved describe the same last read or
 * saved state, so they have to change together; Save relies on them to patch the old text.
 */
#include "DesignedForm.hpp"

#include "FormFile.hpp"
#include "FormReader.hpp"
#include "Forms.hpp"
#include "OsFileNames.hpp"
#include "TypInfo.hpp"

#include <filesystem>

namespace {

// An integer property of the component, or nullptr.
PPropInfo IntegerProperty(const TComponent* component, const char16_t* name)
{
    PPropInfo prop = GetPropInfo(component, name);
    PTypeInfo type = prop ? prop->PropType.Get() : nullptr;
    // A property that cannot be set counts as missing too, because Drop writes through the result.
    return type && type->Kind == TTypeKind::tkInteger && prop->SetOrd ? prop : nullptr;
}

// Components read without a place of their own go in a cascade from the top-left corner.
TDesignRect CascadePlace(int index)
{
    // Places 0, 1 and 9 start at 16, 40 and 232; place 10 is back at 16.
    const int step = 24 * (index % 10);
    return {16 + step, 16 + step, DesignFrameWidth, DesignFrameHeight};
}

bool SameFile(const String& a, const String& b)
{
    std::error_code error;
    try {
        // Equal names are settled without touching the disk. With the error code, a missing file
        // makes equivalent return false instead of throwing.
        return a == b || std::filesystem::equivalent(FileNameToOsPath(a), FileNameToOsPath(b), error);
    } catch (const EInOutError&) {
        return false; // a name that no file can have
    }
}

} // namespace

TDesignedForm::TDesignedForm()
{
    Reset();
    // Taken after Reset, so a new form starts out unmodified.
    FSaved = Written();
}

TDesignedForm::~TDesignedForm() = default;

void TDesignedForm::Reset()
{
    FPlaces.clear();
    FFile = TTextFormFile{};
    FRoot = std::make_unique<TForm>(nullptr, 0);
    FRoot->SetName(u"Form1");
    FRoot->SetCaption(u"Form1");
    FRoot->SetWidth(640);
    FRoot->SetHeight(480);
    FRootClassName = FRoot->ClassName();
}

void TDesignedForm::Load(const String& path)
{
    std::string bytes;
    TTextFormFile file = ReadFormFile(path, DefaultAnsiCodePage, &bytes);
    TFormObject stored = file.Form;
    const auto fail = [&path](const String& why) {
        throw EReadError(u"Cannot read form file " + path + u": " + why);
    };
    // A form class of the developer's own ("TForm1") is read as a form; a registered class that is
    // no form is not.
    if (TClass cls = GetClass(stored.ClassName); cls && !cls->InheritsFrom(ClassOf<TForm>()))
        fail(u"it holds a " + MessageExcerpt(stored.ClassName) + u", not a form");
    // The root is created as a plain TForm whatever the file calls it; the file's name, such as
    // "TForm1", is kept for Written to put back.
    const String rootClass = stored.ClassName;
    stored.ClassName = ClassOf<TForm>()->Name;
    // Still a local here, so an error while reading leaves the current form as it was.
    auto root = std::make_unique<TForm>(nullptr, 0);
    try {
        root->SetName(stored.Name);
        ReadRootComponent(root.get(), stored);
    } catch (const Exception& e) {
        fail(e.Message);
    }
    // The map is keyed by component address, so it must be emptied along with the old root: a new
    // component could get an old address.
    FPlaces.clear();
    FRoot = std::move(root);
    FRootClassName = rootClass;
    int unplaced = 0;
    for (TComponent* c : Components())
        if (!IntegerProperty(c, u"Left") || !IntegerProperty(c, u"Top"))
            FPlaces[c] = CascadePlace(unplaced++);
    FFileName = path;
    // The snapshot is what the writer makes of the live form, not the file's content, so
    // differences between the two do not count as changes. It needs FRootClassName set first.
    FSaved = Written();
    FFile = std::move(file);
    FFileBytes = std::move(bytes);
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
    // Frees the object if it turns out not to be a component; after release() its owner, the root,
    // does.
    std::unique_ptr<TObject> object(cls->Create(FRoot.get()));
    auto* component = dynamic_cast<TComponent*>(object.get());
    if (!component)
        throw EComponentError(u"Class " + cls->Name + u" is not a component class");
    object.release();
    // A class named just "T" keeps its name, as nothing would be left as a base.
    const String base = cls->Name.size() > 1 && cls->Name[0] == u'T' ? cls->Name.substr(1) : cls->Name;
    int n = 1;
    while (FRoot->FindComponent(base + IntToStr(n)))
        ++n;
    component->SetName(base + IntToStr(n));
    PPropInfo left = IntegerProperty(component, u"Left");
    PPropInfo top = IntegerProperty(component, u"Top");
    if (left && top) {
        SetOrdProp(component, left, x);
        SetOrdProp(component, top, y);
    } else {
        FPlaces[component] = {x, y, DesignFrameWidth, DesignFrameHeight};
    }
    if (OnChange)
        OnChange();
    return component;
}

TDesignRect TDesignedForm::Bounds(TComponent* component) const
{
    // Later sources win: the default size, then the stored place, then each property the class
    // has.
    TDesignRect r{0, 0, DesignFrameWidth, DesignFrameHeight};
    if (auto it = FPlaces.find(component); it != FPlaces.end())
        r = it->second;
    const auto read = [component](const char16_t* name, int& into) {
        if (PPropInfo prop = IntegerProperty(component, name))
            into = static_cast<int>(GetOrdProp(component, prop));
    };
    read(u"Left", r.Left);
    read(u"Top", r.Top);
    read(u"Width", r.Width);
    read(u"Height", r.Height);
    return r;
}

TComponent* TDesignedForm::ComponentAt(int x, int y) const
{
    const auto list = Components();
    // Searched backwards because the last component is painted on top.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (Bounds(*it).Contains(x, y))
            return *it;
    return nullptr;
}

TFormObject TDesignedForm::Written() const
{
    TFormObject form = FormOf(FRoot.get());
    form.ClassName = FRootClassName;
    return form;
}

bool TDesignedForm::IsModified() const
{
    return Written() != FSaved;
}

void TDesignedForm::Save(const String& path)
{
    TFormObject form = Written();
    // A file that has been deleted meanwhile is written again even though the form is unchanged.
    if (form == FSaved && !FFileName.empty() && SameFile(path, FFileName) && FileExists(path))
        return;
    // A file read or saved before keeps its lines, encoding and line ends; a new one is CRLF.
    const std::string text = FFile.Lines.empty() ? FormToText(form) : UpdatedFormText(FFile, FSaved, form);
    const bool sameFile = !FFileName.empty() && SameFile(path, FFileName);
    // The old bytes are passed only when the target is the known file; for another path there is
    // nothing to compare with.
    WriteFormFile(path, text, sameFile ? &FFileBytes : nullptr);
    // Reached only if the write succeeded; after a failed one the form still compares with the old
    // snapshot.
    FFile = ReadTextForm(text, FFile.Layout.CodePage);
    FFileBytes = text;
    FFileName = path;
    FSaved = std::move(form);
}

// A false result from `save` keeps the form open, just as Cancel does.
bool TDesignedForm::QueryClose(const std::function<TSaveAnswer()>& ask, const std::function<bool()>& save)
{
    if (!IsModified())
        return true;
    switch (ask()) {
    case TSaveAnswer::Save:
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
    if (OnChange)
        OnChange();
}

TComponent* TDesignedForm::GetRoot()
{
    return FRoot.get();
}
