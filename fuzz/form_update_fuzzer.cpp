// The write-back of "bplhost edit --form" and of the designer's Save: a text form file is read,
// one value of it is changed, added or removed, the file is updated, and the update must read
// again to exactly the changed tree, in the file's encoding and line ends, or fail where nothing
// can be written. The in-place update itself may only decline for a file that names a property
// twice in one object, and on a file in the writer's own layout gives what the writer gives.
//
// Input: three control bytes, then the file's bytes. The first picks what is done (change, add,
// remove) and the new value, the second which property or object, the third the ANSI code page.
#include "Classes.hpp"
#include "FormFile.hpp"
#include "FormText.hpp"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int CodePages[] = {1252, 1250, 1251};

// New values of every kind, a few of them laid out over several lines by the writer.
std::vector<TFormValue> NewValues()
{
    TFormCollectionItem item;
    item.HasOrder = true;
    item.Order = 2;
    item.Properties.push_back({u"Caption", TFormValue::Str(u"b")});
    return {TFormValue::Integer(5),
            TFormValue::Integer(-7000000000),
            TFormValue::Str(u"new"),
            TFormValue::Str(u""),
            TFormValue::Str(String(150, u'w') + u"'s"),
            TFormValue::Str(u"\u00e9\u20ac\u0416"),
            TFormValue::Ident(u"bfStretch"),
            TFormValue::Boolean(true),
            TFormValue::Nil(),
            TFormValue::Set({u"akLeft", u"akTop"}),
            TFormValue::Set({}),
            TFormValue::ListOf(
                {TFormValue::Str(u"one"), TFormValue::Str(String(80, u'x')), TFormValue::Integer(2)}),
            TFormValue::Binary(TBytes(40, 0xA5)),
            TFormValue::Binary(TBytes(3, 0x01)),
            TFormValue::Collection({item, TFormCollectionItem{}}),
            TFormValue::Extended(1.5),
            TFormValue::Single(0.25f),
            TFormValue::Double(3.1e10),
            TFormValue::Date(45000.5),
            TFormValue::Currency(122500)};
}

void Objects(TFormObject& obj, std::vector<TFormObject*>& out)
{
    out.push_back(&obj);
    for (auto& child : obj.Children)
        Objects(child, out);
}

bool SameName(const String& a, const String& b)
{
    return LowerCase(a) == LowerCase(b);
}

// Whether some object names a property twice (without regard to case): the one case where the
// update in place may decline, as the change cannot be told by name.
bool NamesTwice(const TFormObject& obj)
{
    for (std::size_t i = 0; i < obj.Properties.size(); ++i)
        for (std::size_t k = i + 1; k < obj.Properties.size(); ++k)
            if (SameName(obj.Properties[i].Name, obj.Properties[k].Name))
                return true;
    for (const auto& child : obj.Children)
        if (NamesTwice(child))
            return true;
    return false;
}

// A property name that the object does not have.
String NewName(const TFormObject& obj)
{
    for (int n = 0;; ++n) {
        const String name = u"Added" + IntToStr(n);
        bool taken = false;
        for (const auto& p : obj.Properties)
            taken = taken || SameName(p.Name, name);
        if (!taken)
            return name;
    }
}

// The change the control bytes ask for; false when the tree has nothing it applies to.
bool Change(TFormObject& form, std::uint8_t what, std::uint8_t where)
{
    static const std::vector<TFormValue> values = NewValues();
    std::vector<TFormObject*> objects;
    Objects(form, objects);
    std::vector<std::pair<TFormObject*, std::size_t>> properties;
    for (TFormObject* obj : objects)
        for (std::size_t i = 0; i < obj->Properties.size(); ++i)
            properties.emplace_back(obj, i);
    const unsigned action = what % 3;
    // The new value: one of the table, or another value of the file.
    const std::size_t pick = what / 3;
    const TFormValue* value = nullptr;
    if (pick < values.size())
        value = &values[pick];
    else if (!properties.empty()) {
        const auto& [obj, i] = properties[(pick - values.size()) % properties.size()];
        value = &obj->Properties[i].Value;
    } else
        value = &values[0];
    const TFormValue newValue = *value;
    if (action == 1) {
        TFormObject* obj = objects[where % objects.size()];
        const std::size_t at = (where / objects.size()) % (obj->Properties.size() + 1);
        const String name = NewName(*obj);
        obj->Properties.insert(obj->Properties.begin() + static_cast<std::ptrdiff_t>(at), {name, newValue});
        return true;
    }
    if (properties.empty())
        return false;
    const auto& [obj, i] = properties[where % properties.size()];
    if (action == 0)
        obj->Properties[i].Value = newValue;
    else
        obj->Properties.erase(obj->Properties.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

// The text reads, in the file's code page, to the tree, in the file's encoding; with `lineEnds`,
// also with the line ends of the file's first line (the whole form is written with them; an update
// in place keeps the file's own, even where a changed value held the first).
bool ReadsBackAs(const std::string& bytes, const TTextFormFile& file, const TFormObject& form, bool lineEnds)
{
    try {
        const TTextFormFile again = ReadTextForm(bytes, file.Layout.CodePage);
        return again.Form == form && again.Layout.Utf8 == file.Layout.Utf8 &&
               (!lineEnds || again.Layout.LineBreak == file.Layout.LineBreak);
    } catch (const EParserError&) {
        return false;
    }
}

bool InWritersLayout(const std::string& bytes, const TTextFormFile& file)
{
    try {
        return WriteTextForm(file.Form, file.Layout) == bytes;
    } catch (const EWriteError&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
    TTextFormFile file;
    try {
        file = ReadTextForm(bytes, CodePages[data[2] % 3]);
    } catch (const EParserError&) {
        return 0;
    }
    TFormObject after = file.Form;
    if (!Change(after, data[0], data[1]) || after == file.Form)
        return 0;

    // The in-place update on its own reads back to the change, or declines for names given twice.
    std::string inPlace;
    bool declined = false;
    try {
        inPlace = UpdateTextForm(file, file.Form, after);
    } catch (const EWriteError&) {
        declined = true;
    }
    if (declined ? !NamesTwice(file.Form) : !ReadsBackAs(inPlace, file, after, false))
        std::abort();
    // On a file in the writer's own layout, the update gives what the writer gives for the change.
    if (!declined && InWritersLayout(bytes, file) && inPlace != WriteTextForm(after, file.Layout))
        std::abort();

    // The host's write-back is that update, or else the whole form, which reads back to the change
    // in the file's line ends. It may fail only where neither can be written: names given twice,
    // and a tree that the writer refuses (a dotted object name, say, which the reader takes).
    try {
        const std::string written = UpdatedFormText(file, file.Form, after);
        if (declined ? !ReadsBackAs(written, file, after, true) : written != inPlace)
            std::abort();
    } catch (const EWriteError&) {
        bool wholeRefused = false;
        try {
            WriteTextForm(after, file.Layout);
        } catch (const EWriteError&) {
            wholeRefused = true;
        }
        if (!declined || !wholeRefused)
            std::abort();
    }
    return 0;
}
