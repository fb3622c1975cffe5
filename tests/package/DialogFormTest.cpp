// The dialog's form resource and what the form constructor builds from it: the stored objects and
// values, the glyphs, the fresh dialog's texts and states, and the exported class.
#include "BmpDecoder.hpp"
#include "DialogFixture.hpp"
#include "FormStreams.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

const fs::path Source = BPL_SOURCE_DIR;

// Copies the form's bytes out of the module, asking for language 0 only, the neutral one. An
// absent resource gives an empty list.
TBytes Resource(HINST module)
{
    TResourceBytes r;
    if (!FindModuleResource(module, TResId::Of(RT_RCDATA_ID), TResId::Of(u"TDVBAKBMPEDITOR"), 0, r))
        return {};
    return TBytes(r.Data, r.Data + r.Size);
}

// A glyph as the form stores it: the file's length, 32 bits little-endian, then the file.
TBytes GlyphData(const char* file)
{
    const auto bytes = ReadBytes(Source / "resources" / file);
    TBytes data(4 + bytes.size());
    // Lowest byte first: a file of 370 bytes, 0x172, starts with 72 01 00 00.
    for (std::size_t i = 0; i < 4; ++i)
        data[i] = static_cast<std::uint8_t>(bytes.size() >> (8 * i));
    std::copy(bytes.begin(), bytes.end(), data.begin() + 4);
    return data;
}

TFormValue I(int v)
{
    return TFormValue::Integer(v);
}
TFormValue S(const char16_t* s)
{
    return TFormValue::Str(s);
}
// For values the form stores as names, such as colours, enumeration members and event handlers, in
// contrast to the quoted text that S makes.
TFormValue Id(const char16_t* s)
{
    return TFormValue::Ident(s);
}

// Turns the bounds into the first four properties, in the order Left, Top, Width, Height, and
// appends the others. The order counts, since the lists are compared element by element. There are
// only four names, so bounds must not hold more than four values.
TFormObject Object(const char16_t* name, const char16_t* cls, std::initializer_list<int> bounds,
                   std::vector<TFormProperty> more)
{
    TFormObject o;
    o.ClassName = cls;
    o.Name = name;
    const char16_t* const names[] = {u"Left", u"Top", u"Width", u"Height"};
    int i = 0;
    for (int v : bounds)
        o.Properties.push_back({names[i++], I(v)});
    o.Properties.insert(o.Properties.end(), more.begin(), more.end());
    return o;
}

// A form stores a nested object's properties flat, under dotted names. The form and Label1 differ
// only in the colour and the style, so only these are parameters.
std::vector<TFormProperty> Font(const char16_t* color, std::vector<String> style)
{
    return {{u"Font.Charset", Id(u"DEFAULT_CHARSET")},
            {u"Font.Color", Id(color)},
            {u"Font.Height", I(-13)},
            {u"Font.Name", S(u"MS Sans Serif")},
            {u"Font.Style", TFormValue::Set(std::move(style))}};
}

// The first list is taken by value and extended, so the order is all of a, then all of b. Nested
// calls can thus place the font's properties in the middle of a list.
std::vector<TFormProperty> Join(std::vector<TFormProperty> a, const std::vector<TFormProperty>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The layout of the dialog, object by object and property by property in stored order.
TFormObject StoredForm()
{
    // The font belongs between Color and OldCreateOrder in the stored order, hence the two nested
    // joins.
    TFormObject form =
        Object(u"dvBakBMPEditor", u"TdvBakBMPEditor", {449, 265, 409, 330},
               Join(Join({{u"Caption", S(u"Dravon Background Bitmap")}, {u"Color", Id(u"clBtnFace")}},
                         Font(u"clWindowText", {})),
                    {{u"OldCreateOrder", TFormValue::Boolean(true)},
                     {u"Position", Id(u"poScreenCenter")},
                     {u"Scaled", TFormValue::Boolean(false)},
                     {u"PixelsPerInch", I(120)},
                     {u"TextHeight", I(16)}}));
    // The same sequence is expected of the live controls further down. Image1 sits 3 pixels inside
    // Bevel1 on every side: 123 is 120 + 3 and 99 is 96 + 3, while its width 267 and height 195
    // are each 6 less than the bevel's 273 and 201.
    form.Children = {
        Object(u"Bevel1", u"TBevel", {120, 96, 273, 201},
               {{u"Shape", Id(u"bsFrame")}, {u"Style", Id(u"bsRaised")}}),
        Object(u"SBLoadBMP", u"TSpeedButton", {264, 40, 129, 33},
               {{u"Caption", S(u"Load Bitmap")},
                {u"Glyph.Data", TFormValue::Binary(GlyphData("GLYPH_LOADBMP.bmp"))},
                {u"OnClick", Id(u"SBLoadBMPClick")}}),
        Object(u"SBOK", u"TSpeedButton", {8, 264, 97, 33},
               {{u"Caption", S(u"OK")},
                {u"Glyph.Data", TFormValue::Binary(GlyphData("GLYPH_OK.bmp"))},
                {u"OnClick", Id(u"SBOKClick")}}),
        Object(u"Label1", u"TLabel", {8, 112, 61, 16},
               Join(Join({{u"Caption", S(u"FillMode")}}, Font(u"clNavy", {u"fsBold"})),
                    {{u"ParentFont", TFormValue::Boolean(false)}})),
        Object(u"SBCancel", u"TSpeedButton", {8, 224, 97, 33},
               {{u"Caption", S(u"Cancel")},
                {u"Glyph.Data", TFormValue::Binary(GlyphData("GLYPH_CANCEL.bmp"))},
                {u"OnClick", Id(u"SBCancelClick")}}),
        Object(u"Image1", u"TImage", {123, 99, 267, 195}, {}),
        Object(u"LblDims", u"TLabel", {120, 78, 137, 16},
               {{u"AutoSize", TFormValue::Boolean(false)}, {u"Caption", S(u"10  X  10")}}),
        Object(
            u"CBIncldPath", u"TCheckBox", {120, 40, 113, 17},
            {{u"Caption", S(u"Include Path")}, {u"TabOrder", I(0)}, {u"OnClick", Id(u"CBIncldPathClick")}}),
        Object(u"CBFillMode", u"TComboBox", {8, 136, 97, 24},
               {{u"ItemHeight", I(16)},
                {u"TabOrder", I(1)},
                {u"Text", S(u"CBFillMode")},
                {u"Items.Strings", TFormValue::ListOf({S(u"bfSimple"), S(u"bfStretch"), S(u"bfTile")})}}),
        Object(u"EdName", u"TEdit", {120, 8, 273, 24}, {{u"TabOrder", I(2)}, {u"Text", S(u"EdName")}}),
    };
    return form;
}

// Joins the property names into one line, so that a missing or misplaced property shows as a
// readable difference, apart from any difference in values.
std::string Names(const TFormObject& o)
{
    std::string s;
    for (const auto& p : o.Properties)
        s += UTF8Encode(p.Name) + " ";
    return s;
}

struct DialogFormTest : DialogTest
{
    // The base class is constructed first, so the package is already loaded when its handle is
    // used here.
    TBytes Stored = Resource(Package.Handle);
};

TEST_F(DialogFormTest, ResourceIsLanguageNeutralAnd3678Bytes)
{
    EXPECT_EQ(Stored.size(), 3678u);
    // TPF0 is the signature that opens a binary form stream.
    EXPECT_EQ(std::string(Stored.begin(), Stored.begin() + 4), "TPF0");
}

TEST_F(DialogFormTest, ResourceIsTheConvertersOutputOfTheFormFile)
{
    // Two routes must give the same bytes: the file the build converted, and the form's text
    // converted here at run time.
    EXPECT_EQ(ReadBytes(FORM_BINARY), Stored) << "the build's converted form file";
    // Opened as binary so that the converter receives the line endings exactly as they are in the
    // file.
    std::ifstream dfm(Source / "Zarn_RegPlenvo" / "BakBMPEditor.dfm", std::ios::binary);
    EXPECT_EQ(ObjectTextToBinary(std::string(std::istreambuf_iterator<char>(dfm), {})), Stored);
}

TEST_F(DialogFormTest, ResourceHoldsTheStoredObjectsInOrder)
{
    const TFormObject read = ReadBinaryForm(Stored);
    const TFormObject expected = StoredForm();
    // The loop indexes both lists by the same number, so their lengths must agree first.
    ASSERT_EQ(read.Children.size(), expected.Children.size());
    EXPECT_EQ(Names(read), Names(expected));
    EXPECT_EQ(read.Properties, expected.Properties);
    // Comparing piece by piece names the object that differs; the comparison of the whole trees at
    // the end covers whatever the pieces leave out.
    for (std::size_t i = 0; i < expected.Children.size(); ++i) {
        const TFormObject& r = read.Children[i];
        const TFormObject& e = expected.Children[i];
        EXPECT_EQ(r.ClassName, e.ClassName) << i;
        EXPECT_EQ(r.Name, e.Name) << i;
        EXPECT_EQ(Names(r), Names(e)) << UTF8Encode(e.Name);
        EXPECT_EQ(r.Properties, e.Properties) << UTF8Encode(e.Name);
        EXPECT_TRUE(r.Children.empty()) << UTF8Encode(e.Name);
        EXPECT_EQ(r.Flags, 0) << UTF8Encode(e.Name);
    }
    EXPECT_EQ(read, expected);
}

// Compares each button's glyph with its source file, decoded separately. The file sizes follow
// from 21 x 21 pixels: at 4 bits a row takes 11 bytes, padded to 12, so 252 bytes of pixels plus
// 54 of headers and 64 of palette make 370. At 8 bits a row is padded to 24, so 504 + 54 + 1024
// make 1582.
TEST_F(DialogFormTest, GlyphsAreTheResourceBitmapsOnSilver)
{
    const struct
    {
        TSpeedButton* Button;
        const char* File;
        int BitsPerPixel;
        std::size_t FileSize;
    } cases[] = {
        {Dialog->SBLoadBMP, "GLYPH_LOADBMP.bmp", 4, 370},
        {Dialog->SBOK, "GLYPH_OK.bmp", 4, 370},
        {Dialog->SBCancel, "GLYPH_CANCEL.bmp", 8, 1582},
    };
    for (const auto& c : cases) {
        const auto file = ReadBytes(Source / "resources" / c.File);
        EXPECT_EQ(file.size(), c.FileSize) << c.File;
        const TDecodedBitmap decoded = DecodeBmp(file.data(), file.size());
        EXPECT_EQ(decoded.BitsPerPixel, c.BitsPerPixel) << c.File;
        TBitmap* glyph = c.Button->GetGlyph();
        EXPECT_EQ(glyph->GetWidth(), 21) << c.File;
        EXPECT_EQ(glyph->GetHeight(), 21) << c.File;
        EXPECT_EQ(glyph->GetPixels(), decoded.Pixels) << c.File;
        // Pixels run row by row from the top, 21 to a row, so index 420 is row 20, column 0. A
        // bitmap takes its transparent colour from this corner by default, which is why the next
        // check expects silver.
        EXPECT_EQ(glyph->GetPixels()[20 * 21], 0xFFC0C0C0u) << c.File << ": the bottom-left pixel";
        EXPECT_EQ(glyph->GetTransparentColor(), clSilver) << c.File;
    }
}

// These are the values before any editor fills the dialog: the control names and 10  X  10 are
// placeholders from the form, and no picture is loaded yet.
TEST_F(DialogFormTest, FreshDialogShowsTheStoredTexts)
{
    EXPECT_EQ(Dialog->EdName->GetText(), u"EdName");
    EXPECT_EQ(Dialog->CBFillMode->GetText(), u"CBFillMode");
    EXPECT_EQ(Dialog->LblDims->GetCaption(), u"10  X  10");
    EXPECT_EQ(Dialog->Image1->GetPicture()->GetGraphic(), nullptr);
    EXPECT_EQ(Dialog->Image1->GetPicture()->GetWidth(), 0);
    EXPECT_FALSE(Dialog->CBIncldPath->GetChecked());
    EXPECT_TRUE(Dialog->FullName.empty());
    EXPECT_EQ(Dialog->GetCaption(), u"Dravon Background Bitmap");
    EXPECT_EQ(Dialog->CBFillMode->GetStyle(), csDropDown) << "editable: the form stores no style";
    EXPECT_EQ(Dialog->CBFillMode->GetItems()->Items(),
              (std::vector<String>{u"bfSimple", u"bfStretch", u"bfTile"}));
    // The box's text, CBFillMode, is none of its three items, so nothing counts as selected.
    EXPECT_EQ(Dialog->CBFillMode->GetItemIndex(), -1);
    // The order follows the stored TabOrder 0, 1, 2. Speed buttons, labels, the bevel and the
    // image are no windowed controls and cannot take the focus, so they are absent.
    EXPECT_EQ(Dialog->TabList(),
              (std::vector<TWinControl*>{Dialog->CBIncldPath, Dialog->CBFillMode, Dialog->EdName}));
    EXPECT_EQ(Dialog->GetPosition(), poScreenCenter);
    EXPECT_FALSE(Dialog->GetScaled());
    EXPECT_EQ(Dialog->GetModalResult(), mrNone);
}

TEST_F(DialogFormTest, ControlsAreBoundByNameAndLaidOutInStoredOrder)
{
    // Listed in the order of the form resource, which is also the order in which the controls are
    // created. Each published field must hold the very object found under its name, or the
    // handlers would work on the wrong control.
    const TControl* const fields[] = {
        Dialog->Bevel1, Dialog->SBLoadBMP, Dialog->SBOK,        Dialog->Label1,     Dialog->SBCancel,
        Dialog->Image1, Dialog->LblDims,   Dialog->CBIncldPath, Dialog->CBFillMode, Dialog->EdName};
    ASSERT_EQ(Dialog->ControlCount(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Dialog->Controls(i), fields[i]) << i;
        EXPECT_EQ(Dialog->FindComponent(fields[i]->GetName()), fields[i]);
        EXPECT_EQ(fields[i]->GetOwner(), Dialog.get());
    }
    EXPECT_EQ(Dialog->ComponentCount(), 10);
    EXPECT_EQ(Dialog->Image1->GetLeft() - Dialog->Bevel1->GetLeft(), 3)
        << "the preview lies inside the bevel";
    EXPECT_EQ(Dialog->Bevel1->GetShape(), bsFrame);
    EXPECT_EQ(Dialog->Bevel1->GetStyle(), bsRaised);
    EXPECT_FALSE(Dialog->LblDims->GetAutoSize());
}

// Label1 stores its own font with ParentFont off, while the other controls store none and take the
// form's. All share name, height and character set, so colour and style are what tell the label
// apart.
TEST_F(DialogFormTest, LabelHasItsOwnFontAndTheOthersTheForms)
{
    TFont* label = Dialog->Label1->GetFont();
    EXPECT_EQ(label->GetColor(), clNavy);
    EXPECT_EQ(label->GetStyle(), TFontStyles{fsBold});
    EXPECT_FALSE(Dialog->Label1->GetParentFont());
    for (const TFont* f : {Dialog->GetFont(), Dialog->LblDims->GetFont(), Dialog->EdName->GetFont(), label}) {
        EXPECT_EQ(f->GetName(), u"MS Sans Serif");
        EXPECT_EQ(f->GetHeight(), -13);
        // Character set 1 is DEFAULT_CHARSET, the name used in the form.
        EXPECT_EQ(f->GetCharset(), TFontCharset(1));
    }
    EXPECT_EQ(Dialog->LblDims->GetFont()->GetColor(), clWindowText);
    EXPECT_EQ(Dialog->GetColor(), clBtnFace);
}

// An event is a pair of instance and code address. The form stores only the handler's name, so
// Data must be this dialog and Code the address that the class's published method table gives for
// that name.
TEST_F(DialogFormTest, ClickEventsNameThePublishedHandlers)
{
    const struct
    {
        TControl* Control;
        TNotifyEvent Event;
        const char16_t* Handler;
    } cases[] = {
        {Dialog->SBLoadBMP, Dialog->SBLoadBMP->GetOnClick(), u"SBLoadBMPClick"},
        {Dialog->CBIncldPath, Dialog->CBIncldPath->GetOnClick(), u"CBIncldPathClick"},
        {Dialog->SBOK, Dialog->SBOK->GetOnClick(), u"SBOKClick"},
        {Dialog->SBCancel, Dialog->SBCancel->GetOnClick(), u"SBCancelClick"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Event.Data, Dialog.get());
        EXPECT_EQ(c.Event.Code, EditorClass->FindMethod(c.Handler)->Code) << UTF8Encode(c.Handler);
    }
    EXPECT_FALSE(Dialog->CBFillMode->GetOnClick()) << "the fill-mode box has no handler";
    EXPECT_FALSE(Dialog->EdName->GetOnClick());
}

TEST_F(DialogFormTest, ClassIsPublishedExportedAndListed)
{
    EXPECT_EQ(UTF8Encode(EditorClass->Name), "TdvBakBMPEditor");
    EXPECT_EQ(EditorClass->ClassParent(), ClassOf<TForm>());
    std::vector<String> fields, methods;
    for (const auto& f : EditorClass->Tables().Fields)
        fields.push_back(f.Name);
    for (const auto& m : EditorClass->Tables().Methods)
        methods.push_back(m.Name);
    // This is the order of the class's published field table, not that of the form: it starts with
    // CBIncldPath, whereas the resource starts with Bevel1. Loading binds by name, so the two may
    // differ.
    EXPECT_EQ(fields, (std::vector<String>{u"CBIncldPath", u"CBFillMode", u"SBLoadBMP", u"SBOK", u"EdName",
                                           u"Label1", u"SBCancel", u"Image1", u"Bevel1", u"LblDims"}));
    EXPECT_EQ(methods,
              (std::vector<String>{u"SBLoadBMPClick", u"CBIncldPathClick", u"SBOKClick", u"SBCancelClick"}));
    EXPECT_TRUE(EditorClass->Tables().Properties.empty()) << "the dialog declares no property";

    // The exports are the records themselves, as the platform's callers take them.
    const PTypeInfo typeInfo = Package.Export<const TTypeInfo>("@$xp$30Zarn_regplenvo@TdvBakBMPEditor");
    ASSERT_NE(typeInfo, nullptr);
    EXPECT_EQ(typeInfo, EditorClass->ClassInfo());
    EXPECT_EQ(typeInfo->Kind, TTypeKind::tkClass);
    EXPECT_EQ(typeInfo->ClassType, EditorClass);
    // The export is a function; the last pair of brackets calls it, and the table it returns is
    // what gets examined.
    const PackageInfo table = Package.Export<PackageInfo()>("@GetPackageInfoTable$qqrv")();
    // Must hold before entry 0 is read.
    ASSERT_EQ(table->TypeInfo.TypeCount, 1);
    EXPECT_EQ(table->TypeInfo.TypeTable[0], EditorClass->ClassInfo());
}

// Calls the handlers as plain functions, the way code linked against the package would: the dialog
// comes first as the instance, then the sender. The sender is null throughout, so this also pins
// that the handlers work without one.
TEST_F(DialogFormTest, ExportedHandlersActAsThePublishedOnes)
{
    using Handler = void(TObject*, TObject*);
    auto* ok = Package.Export<Handler>("@Zarn_regplenvo@TdvBakBMPEditor@SBOKClick$qqrp14System@TObject");
    auto* cancel =
        Package.Export<Handler>("@Zarn_regplenvo@TdvBakBMPEditor@SBCancelClick$qqrp14System@TObject");
    auto* tick =
        Package.Export<Handler>("@Zarn_regplenvo@TdvBakBMPEditor@CBIncldPathClick$qqrp14System@TObject");
    auto* load =
        Package.Export<Handler>("@Zarn_regplenvo@TdvBakBMPEditor@SBLoadBMPClick$qqrp14System@TObject");
    ASSERT_TRUE(ok && cancel && tick && load);
    ok(Dialog.get(), nullptr);
    EXPECT_EQ(Dialog->GetModalResult(), mrOk);
    // The dialog is not being shown, so the results can be set one after the other; Cancel simply
    // replaces the mrOk left by the call before.
    cancel(Dialog.get(), nullptr);
    EXPECT_EQ(Dialog->GetModalResult(), mrCancel);
    Dialog->FullName = u"c:\\pictures\\sky.bmp";
    // Calling the handler does not toggle the box itself, which is still unticked as in the form.
    // The path is therefore cut off and c:\pictures\sky.bmp is shown as sky.bmp.
    tick(Dialog.get(), nullptr);
    EXPECT_EQ(Dialog->EdName->GetText(), u"sky.bmp");
    // The one scripted answer dismisses the file dialog. It is used up only if the handler really
    // opens one, which the remaining count then proves.
    HeadlessInput::Load(u"answer cancel");
    load(Dialog.get(), nullptr);
    EXPECT_EQ(HeadlessInput::Remaining(), 0) << "the load handler asked for a file";
}

} // namespace
