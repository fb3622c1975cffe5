// Colours, character sets and font styles as forms store them; pictures and bitmaps read from files
// and from form data.
#include "BmpDecoder.hpp"
#include "BmpFixture.hpp"
#include "Buttons.hpp"
#include "DibBuilder.hpp"
#include "FormStreams.hpp"
#include "Forms.hpp"
#include "GraphicsErrors.hpp"
#include "OsFileNames.hpp"
#include "StdCtrls.hpp"
#include "TypInfo.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Googletest messages are narrow text, so UTF-16 strings are converted before they are streamed or
// compared with one.
std::string Utf8(const String& s)
{
    return UTF8Encode(s);
}

struct TIdentCase
{
    const char16_t* Ident;
    std::int64_t Value;
};

// The platform's values: system colours are 0xFF000000 | the OS's colour index; colours 0x00BBGGRR.
const TIdentCase ColorCases[] = {
    {u"clBtnFace", -16777201},    // 0xFF00000F
    {u"clWindowText", -16777208}, // 0xFF000008
    {u"clWindow", -16777211},     // 0xFF000005
    {u"clHighlight", -16777203},  // 0xFF00000D
    {u"clNavy", 0x800000},        {u"clBlack", 0},      {u"clWhite", 0xFFFFFF},
    {u"clSilver", 0xC0C0C0},      {u"clRed", 0x0000FF}, {u"clBlue", 0xFF0000},
};

TEST(ColorIdentifiers, NameThePlatformValuesBothWays)
{
    for (const auto& c : ColorCases) {
        NativeInt value = 0;
        ASSERT_TRUE(IdentToColor(c.Ident, value)) << Utf8(c.Ident);
        // The sign matters: clBtnFace, 0xFF00000F, is expected as -16777201 and not as 4278190095.
        EXPECT_EQ(value, c.Value) << Utf8(c.Ident);
        String ident;
        ASSERT_TRUE(ColorToIdent(value, ident)) << Utf8(c.Ident);
        // The name comes back in the table's own spelling, although lookup accepts any case.
        EXPECT_EQ(ident, c.Ident);
    }
    NativeInt value = 0;
    EXPECT_TRUE(IdentToColor(u"CLBTNFACE", value)) << "identifiers are case-insensitive";
    EXPECT_FALSE(IdentToColor(u"clNoSuchColour", value));
    String ident;
    EXPECT_FALSE(ColorToIdent(0x123456, ident)) << "a colour without a name is stored as a number";
}

TEST(CharsetIdentifiers, NameThePlatformValuesBothWays)
{
    const TIdentCase cases[] = {{u"ANSI_CHARSET", 0},
                                {u"DEFAULT_CHARSET", 1},
                                {u"SYMBOL_CHARSET", 2},
                                {u"RUSSIAN_CHARSET", 204},
                                {u"OEM_CHARSET", 255}};
    for (const auto& c : cases) {
        // Starts at a number that no case expects, so an untouched variable cannot pass for
        // ANSI_CHARSET, which is 0.
        NativeInt value = -1;
        ASSERT_TRUE(IdentToCharset(c.Ident, value)) << Utf8(c.Ident);
        EXPECT_EQ(value, c.Value);
        String ident;
        ASSERT_TRUE(CharsetToIdent(value, ident));
        EXPECT_EQ(ident, c.Ident);
    }
}

TEST(GraphicsTypes, HaveTheirOwnTypeInformation)
{
    EXPECT_EQ(TypeInfoOf<TColor>()->Kind, TTypeKind::tkInteger);
    // TColor and TFontCharset share the kind tkInteger, so it is the name that tells them apart.
    EXPECT_EQ(Utf8(TypeInfoOf<TColor>()->Name), "TColor");
    EXPECT_EQ(TypeInfoOf<TFontCharset>()->Kind, TTypeKind::tkInteger);
    EXPECT_EQ(Utf8(TypeInfoOf<TFontCharset>()->Name), "TFontCharset");
    EXPECT_EQ(TypeInfoOf<TFontStyles>()->Kind, TTypeKind::tkSet);
    // Compared as pointers: a type has one information record, and the set refers to that of its
    // element type.
    EXPECT_EQ(TypeInfoOf<TFontStyles>()->ElementType, TypeInfoOf<TFontStyle>());
    // Pins the order of the enumeration, as fsStrikeOut has to be its fourth value.
    EXPECT_EQ(GetEnumValue(TypeInfoOf<TFontStyle>(), u"fsStrikeOut"), 3);
}

// A form read from text: identifiers of colours and character sets, a font style set, and a
// glyph's data.
struct FormValuesTest : ::testing::Test
{
    TForm Form{nullptr, 0};

    // Goes through the binary form, as a stored form does, and reads into the same Form on each
    // call. Errors of either step reach the caller.
    void Read(const std::string& text) { ReadRootComponent(&Form, ObjectTextToBinary(text)); }
};

TEST_F(FormValuesTest, IdentifiersAndSetsReachTheFont)
{
    Read("object F: TForm\n"
         "  Color = clWindow\n"
         "  Font.Charset = RUSSIAN_CHARSET\n"
         "  Font.Color = clNavy\n"
         "  Font.Style = [fsBold, fsUnderline]\n"
         "  object L: TLabel\n"
         "    Font.Color = 255\n"
         "    Font.Style = []\n"
         "  end\n"
         "end\n");
    EXPECT_EQ(Form.GetColor(), clWindow);
    EXPECT_EQ(Form.GetFont()->GetCharset(), TFontCharset(204));
    EXPECT_EQ(Form.GetFont()->GetColor(), clNavy);
    EXPECT_EQ(Form.GetFont()->GetStyle(), (TFontStyles{fsBold, fsUnderline}));
    auto* label = dynamic_cast<TLabel*>(Form.FindComponent(u"L"));
    ASSERT_NE(label, nullptr);
    // The text gives the colour as the number 255, which is 0x0000FF: red is the lowest byte.
    EXPECT_EQ(label->GetFont()->GetColor(), clRed);
    // The empty set has to replace the bold and underline that the label would otherwise take from
    // the form.
    EXPECT_EQ(label->GetFont()->GetStyle(), TFontStyles{});
}

TEST_F(FormValuesTest, UnknownIdentifierIsAReadError)
{
    // Both texts are well formed; one names an unknown colour, the other an unknown member of a
    // set.
    EXPECT_THROW(Read("object F: TForm\n  Color = clNoSuchColour\nend\n"), EReadError);
    EXPECT_THROW(Read("object F: TForm\n  Font.Style = [fsWavy]\nend\n"), EReadError);
}

// Glyph data as a form stores it: a length, 32 bits little-endian, then a .bmp file.
TBytes GlyphData(std::uint32_t length, const std::vector<std::uint8_t>& file)
{
    // The length is passed apart from the file so that a test can give a wrong one. A true length
    // of 78 is stored as the bytes 4E 00 00 00.
    TBytes data(4 + file.size());
    for (std::size_t i = 0; i < 4; ++i)
        data[i] = static_cast<std::uint8_t>(length >> (8 * i));
    std::copy(file.begin(), file.end(), data.begin() + 4);
    return data;
}

// A form with one speed button B whose glyph is this data.
TFormObject FormWithGlyph(const TBytes& data)
{
    // Built as a tree of objects instead of text, so the glyph's bytes go in exactly as given,
    // even when they are not valid.
    TFormObject button;
    button.ClassName = String(u"TSpeedButton");
    button.Name = String(u"B");
    button.Properties.push_back({u"Glyph.Data", TFormValue::Binary(data)});
    TFormObject form;
    form.ClassName = String(u"TForm");
    form.Children.push_back(button);
    return form;
}

TEST_F(FormValuesTest, GlyphDataIsTheFileAfterItsLength)
{
    // Pixel (0, 1), the left one of the lower row, is silver and the other five are red. A wrong
    // corner or a flipped picture would therefore give red as the transparent colour.
    const auto file = MakeBmp(3, 2, [](int x, int y) { return x == 0 && y == 1 ? 0xC0C0C0u : 0x0000FFu; });
    const TBytes data = GlyphData(static_cast<std::uint32_t>(file.size()), file);
    ReadRootComponent(&Form, FormWithGlyph(data));

    auto* b = dynamic_cast<TSpeedButton*>(Form.FindComponent(u"B"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetGlyph()->GetWidth(), 3);
    EXPECT_EQ(b->GetGlyph()->GetHeight(), 2);
    EXPECT_EQ(b->GetGlyph()->GetTransparentColor(), clSilver) << "the bottom-left pixel";
    // Written back, the glyph is the same bytes.
    const TFormObject written = WriteComponentTree(&Form);
    // An assertion, because the next line takes the first child.
    ASSERT_EQ(written.Children.size(), 1u);
    const TFormValue* glyph = written.Children[0].FindProperty(u"Glyph.Data");
    ASSERT_NE(glyph, nullptr);
    // The comparison covers the length as well as the file, so reading and writing a form leaves
    // the glyph's data unchanged to the byte.
    EXPECT_EQ(glyph->Data(), data);
}

TEST(GlyphFromFile, IsWrittenAsAnUncompressedFileOfItsPixels)
{
    // A bitmap loaded from a file keeps no copy of it: its data is its pixels, written as a file.
    TTestFolder folder;
    // The products reach at most 160 and 180, so each stays within its colour byte and all fifteen
    // pixels differ. A row has 15 bytes of colour, which the file pads to 16.
    const auto opaque =
        MakeBmp(5, 3, [](int x, int y) { return static_cast<std::uint32_t>(x * 40 | y * 90 << 8); });
    // Run-length coded and with a palette, a form the written file does not keep: it is expected
    // to hold plain 24-bit pixels.
    const dib::Bytes rle = dib::Bmp(dib::TDib(40, 4, 2, 1, 8, dib::BiRle8, 2, {}, {0x102030, 0x405060},
                                              {3, 1, 1, 0, 0, 0, 0, 4, 0, 1, 0, 1}));
    // Here the fourth mask gives alpha a place and the pixels' alpha values differ, so 24 bits
    // could not hold them.
    const dib::Bytes alpha = dib::Bmp(dib::TDib(56, 2, 2, 1, 32, dib::BiBitFields, 0,
                                                {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, {},
                                                {1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9, 255, 10, 11, 12, 64}));
    const struct
    {
        const char* Name;
        std::vector<std::uint8_t> File;
        // Bits per pixel expected of the file written back: 24 for opaque pictures, 32 where alpha
        // must survive.
        int WrittenBits;
    } cases[] = {{"opaque.bmp", opaque, 24}, {"rle.bmp", rle, 24}, {"alpha.bmp", alpha, 32}};
    for (const auto& c : cases) {
        TForm form{nullptr, 0};
        // The glyph first comes from form data and is then replaced by the file. Had the glyph
        // kept the form's bytes, the rle and alpha cases would write back the wrong picture.
        ReadRootComponent(&form, FormWithGlyph(GlyphData(static_cast<std::uint32_t>(opaque.size()), opaque)));
        auto* b = dynamic_cast<TSpeedButton*>(form.FindComponent(u"B"));
        ASSERT_NE(b, nullptr);
        b->GetGlyph()->LoadFromFile(PathString(folder.Write(c.Name, c.File)));
        // Decoding the same bytes directly gives the pixels that both the loaded glyph and the
        // written one are measured against.
        const TDecodedBitmap loaded = DecodeBmp(c.File.data(), c.File.size());
        ASSERT_TRUE(b->GetGlyph()->GetPixels() == loaded.Pixels) << c.Name;

        const TFormObject written = WriteComponentTree(&form);
        ASSERT_EQ(written.Children.size(), 1u);
        const TFormValue* glyph = written.Children[0].FindProperty(u"Glyph.Data");
        ASSERT_NE(glyph, nullptr) << c.Name;
        // The length field and the pointer past it are read below, so four bytes are the least
        // that may be there.
        ASSERT_GE(glyph->Data().size(), 4u);
        // Put together from the lowest byte up. The last byte is widened to unsigned before the
        // shift, as 128 or more shifted by 24 would not fit a signed int.
        const std::uint32_t length = glyph->Data()[0] | glyph->Data()[1] << 8 | glyph->Data()[2] << 16 |
                                     static_cast<std::uint32_t>(glyph->Data()[3]) << 24;
        // The length counts the file alone, without its own four bytes.
        EXPECT_EQ(length, glyph->Data().size() - 4) << c.Name;
        const TDecodedBitmap back = DecodeBmp(glyph->Data().data() + 4, glyph->Data().size() - 4);
        EXPECT_EQ(back.BitsPerPixel, c.WrittenBits) << c.Name;
        EXPECT_EQ(back.Width, loaded.Width) << c.Name;
        EXPECT_EQ(back.Height, loaded.Height) << c.Name;
        // Wrapped in EXPECT_TRUE, so a mismatch names the case and does not print the pixel lists.
        EXPECT_TRUE(back.Pixels == loaded.Pixels) << c.Name;
    }
}

TEST_F(FormValuesTest, GlyphDataWithAWrongLengthIsRefused)
{
    // A 2 × 2 file has 54 bytes of headers and two rows of 8, 70 in all. The lengths tried are
    // thus 0, 69 and 71, so being off by one in either direction is an error.
    const auto file = MakeBmp(2, 2, [](int, int) { return 0u; });
    for (std::uint32_t length :
         {0u, static_cast<std::uint32_t>(file.size() - 1), static_cast<std::uint32_t>(file.size() + 1)})
        EXPECT_THROW(ReadRootComponent(&Form, FormWithGlyph(GlyphData(length, file))), EReadError) << length;
    // Two bytes where the length alone needs four, so reading has to check the size before it
    // takes the length.
    EXPECT_THROW(ReadRootComponent(&Form, FormWithGlyph({1, 0})), EReadError)
        << "shorter than its length field";
}

// Pictures loaded from files made by the test.
struct PictureTest : ::testing::Test
{
    TTestFolder Folder;
    TPicture Picture;

    String Make(const std::string& name, int w, int h)
    {
        // Colours carry the position, which shows up swapped or shifted rows. They repeat every
        // 256 pixels: column 300 has red 44.
        return PathString(Folder.Write(name, MakeBmp(w, h, [](int x, int y) {
                                           return static_cast<std::uint32_t>(x & 0xFF) |
                                                  static_cast<std::uint32_t>(y & 0xFF) << 8;
                                       })));
    }

    // The message of the EInvalidGraphic that loading raises.
    std::string LoadError(const String& file)
    {
        try {
            // An exception of another type is not caught and fails the test, so each user of
            // LoadError also checks the type.
            Picture.LoadFromFile(file);
        } catch (const EInvalidGraphic& e) {
            return Utf8(e.Message);
        }
        // Reached only when loading succeeded; the failure is recorded and the empty message
        // returned.
        ADD_FAILURE() << "no EInvalidGraphic for " << Utf8(file);
        return std::string();
    }
};

TEST_F(PictureTest, EmptyPictureHasNoSize)
{
    EXPECT_EQ(Picture.GetGraphic(), nullptr);
    EXPECT_EQ(Picture.GetWidth(), 0);
    EXPECT_EQ(Picture.GetHeight(), 0);
}

TEST_F(PictureTest, BmpFileLoadsAsBitmapWithItsPixels)
{
    Picture.LoadFromFile(Make("wide.BMP", 400, 300));
    auto* bitmap = dynamic_cast<TBitmap*>(Picture.GetGraphic());
    ASSERT_NE(bitmap, nullptr) << "the extension chooses the class, in any case";
    EXPECT_EQ(Picture.GetWidth(), 400);
    EXPECT_EQ(Picture.GetHeight(), 300);
    // An assertion, since the pixels are read by index below, up to 299 * 400 + 7 = 119607.
    ASSERT_EQ(bitmap->GetPixels().size(), 400u * 300u);
    // Top row first: pixel (x, y) has red x and green y, and is opaque.
    EXPECT_EQ(bitmap->GetPixels()[0], 0xFF000000u);
    // Pixel (7, 299) in the bottom row: green is 299 - 256 = 43, so the value is 0xFF002B07.
    EXPECT_EQ(bitmap->GetPixels()[299u * 400u + 7u], 0xFF000000u | 299u % 256u << 8 | 7u);
}

TEST_F(PictureTest, CorpusFilesLoadAsTheirBytesDecode)
{
    // LoadFromFile reads the file a view at a time; the outcome is that of decoding its bytes whole.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(BMPSUITE_DIR) / "g")) {
        if (entry.path().extension() != ".bmp")
            continue;
        ++files;
        // Both ways must accept each file: an exception from either one ends the test as a
        // failure.
        const std::vector<std::uint8_t> bytes = ReadBytes(entry.path());
        const TDecodedBitmap whole = DecodeBmp(bytes.data(), bytes.size());
        // A new picture for each file, so that the graphic of an earlier one cannot stand in for
        // it.
        TPicture picture;
        picture.LoadFromFile(PathString(entry.path()));
        const auto* bitmap = dynamic_cast<const TBitmap*>(picture.GetGraphic());
        ASSERT_NE(bitmap, nullptr) << entry.path();
        EXPECT_EQ(bitmap->GetWidth(), whole.Width) << entry.path();
        EXPECT_TRUE(bitmap->GetPixels() == whole.Pixels) << entry.path();
    }
    // Guards against a missing or thinned-out corpus, with which the loop would pass while
    // checking next to nothing.
    EXPECT_GT(files, 20);
}

TEST_F(PictureTest, UnknownExtensionIsRefusedByName)
{
    // The content is a valid bitmap, so the refusal can only come from the extension.
    const String file = PathString(Folder.Write("picture.xyz", MakeBmp(2, 2, [](int, int) { return 0u; })));
    EXPECT_EQ(LoadError(file), "Unknown picture file extension (.xyz)");
    EXPECT_EQ(Picture.GetGraphic(), nullptr);
}

TEST_F(PictureTest, AFileWithoutExtensionIsRefusedSayingSo)
{
    const String file = PathString(Folder.Write("picture", MakeBmp(2, 2, [](int, int) { return 0u; })));
    // The message shows the bare file name, without the folder, as the user knows it.
    EXPECT_EQ(LoadError(file), "The picture file picture has no extension, so its format is unknown");
    EXPECT_EQ(Picture.GetGraphic(), nullptr);
}

TEST_F(PictureTest, AFileIsFoundByTheNameTheOsGivesIt)
{
#ifdef _WIN32
    // Two letters outside ASCII and one character beyond 16 bits, which takes two units in UTF-16.
    const std::filesystem::path name = L"p\u00E9\u0416\U0001F5BC.bmp";
#else
    const std::filesystem::path name = "p\xE9.bmp"; // Latin-1, not UTF-8
#endif
    const std::filesystem::path path = Folder.Path / name;
    WriteBytes(path, MakeBmp(3, 2, [](int, int) { return 0u; }));
    // The name has to survive the way from the OS to a String and back. The Latin-1 byte is no
    // valid UTF-8, so a plain conversion would lose it and the file would not be found.
    Picture.LoadFromFile(OsPathToFileName(path));
    EXPECT_EQ(Picture.GetWidth(), 3);
    EXPECT_EQ(Picture.GetHeight(), 2);
}

TEST_F(PictureTest, ANameEndingInAFolderDelimiterIsNamedAsChosen)
{
    // Such a name has no bare file name to show: the message names what was chosen.
    std::filesystem::create_directories(Folder.Path / "pictures");
    // The folder exists, so the refusal is due to the form of the name and not to a missing path.
    const String folder = PathString(Folder.Path / "pictures");
#ifdef _WIN32
    const String name = folder + u"\\";
#else
    const String name = folder + u"/";
#endif
    EXPECT_EQ(LoadError(name),
              "The picture file " + Utf8(name) + " has no extension, so its format is unknown");
    EXPECT_EQ(Picture.GetGraphic(), nullptr);
}

TEST_F(PictureTest, FailedLoadNamesTheFileAndKeepsThePicture)
{
    Picture.LoadFromFile(Make("first.bmp", 5, 4));
    // Kept to compare addresses: a failed load must leave the very same object in place, so the
    // old graphic may not be dropped before the new one has been read.
    TGraphic* before = Picture.GetGraphic();
    const struct
    {
        std::string Name;
        std::vector<std::uint8_t> Bytes;
        // False leaves the file unwritten, which keeps a missing file apart from an empty one.
        bool Create;
        const char* Reason;
    } cases[] = {
        {"missing.bmp", {}, false, "does not exist"},
        {"text.bmp", {'h', 'e', 'l', 'l', 'o'}, true, "Bitmap image is not valid"},
        {"empty.bmp", {}, true, "Bitmap image is not valid"},
    };
    for (const auto& c : cases) {
        const auto path = Folder.Path / c.Name;
        if (c.Create)
            WriteBytes(path, c.Bytes);
        const std::string message = LoadError(PathString(path));
        // The message holds the full path that was passed in, unlike the one about a missing
        // extension.
        EXPECT_NE(message.find(Utf8(PathString(path))), std::string::npos) << message;
        EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
        EXPECT_EQ(Picture.GetGraphic(), before) << c.Name;
        // The size is checked besides the address, since a load that filled the old bitmap in
        // place would keep the address and still spoil it.
        EXPECT_EQ(Picture.GetWidth(), 5) << c.Name;
        EXPECT_EQ(Picture.GetHeight(), 4) << c.Name;
    }
}

TEST_F(PictureTest, FolderIsNotAPicture)
{
    // The folder's name ends in .bmp, so it passes the check of the extension and is refused for
    // being a folder.
    std::filesystem::create_directories(Folder.Path / "folder.bmp");
    EXPECT_NE(LoadError(PathString(Folder.Path / "folder.bmp")).find("not a regular file"),
              std::string::npos);
}

TEST_F(PictureTest, NameThatIsNotAFileNameIsAnInvalidGraphic)
{
    // Each name would open pic.png, a valid bitmap, if it reached the OS as it is or were cut short.
    Folder.Write("pic.png", MakeBmp(3, 2, [](int, int) { return 0u; }));
    const String dir = PathString(Folder.Path) + u"/";
    const struct
    {
        // The first name needs its length given: 7 characters, the NUL and 4 more make 12, and
        // without it the String would end at the NUL. The second holds C0 80, an overlong form of
        // NUL that decoding must not turn into one. The third has half of a surrogate pair.
        String Name;
        const char* Reason;
    } cases[] = {
        {dir + String(u"pic.png\0.bmp", 12), "NUL"},
        {dir + UTF8Decode("pic.png\xC0\x80.bmp"), "does not exist"},
#ifdef _WIN32
        {dir + u"pic.png" + String(1, char16_t(0xD800)) + u".bmp", "does not exist"},
#else
        // A lone surrogate that stands for no byte has no name in the OS's bytes.
        {dir + u"pic.png" + String(1, char16_t(0xD800)) + u".bmp", "no file name here can hold"},
#endif
    };
    for (const auto& c : cases)
        EXPECT_NE(LoadError(c.Name).find(c.Reason), std::string::npos) << c.Reason;
    // None of the names may have led to pic.png, so the picture is still empty.
    EXPECT_EQ(Picture.GetGraphic(), nullptr);
}

TEST_F(PictureTest, OversizedFileIsRefusedBeforeReading)
{
    // A sparse file: its size is checked, its bytes are never read.
    const auto path = Folder.Path / "huge.bmp";
    // Starts as a valid bitmap, so that its size is the only thing wrong with it.
    WriteBytes(path, MakeBmp(1, 1, [](int, int) { return 0u; }));
    // One byte more than 256 MiB, 268435457 bytes in all.
    std::filesystem::resize_file(path, (std::uintmax_t(256) << 20) + 1);
    EXPECT_NE(LoadError(PathString(path)).find("more than the"), std::string::npos);
}

} // namespace
