// Graphics: colours, character sets, fonts and pictures.
#pragma once

#include "ByteSource.hpp"
#include "Classes.hpp"
#include "PixelMemory.hpp"
#include "VclApi.hpp"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class TFiler;

// A colour: 0x00BBGGRR, or a system colour, 0xFF000000 | the index in the OS's colour table.
enum TColor : std::int32_t
{
    clSystemColor = -0x01000000,
    clScrollBar = clSystemColor | 0,
    clBackground = clSystemColor | 1,
    clActiveCaption = clSystemColor | 2,
    clInactiveCaption = clSystemColor | 3,
    clMenu = clSystemColor | 4,
    clWindow = clSystemColor | 5,
    clWindowFrame = clSystemColor | 6,
    clMenuText = clSystemColor | 7,
    clWindowText = clSystemColor | 8,
    clCaptionText = clSystemColor | 9,
    clActiveBorder = clSystemColor | 10,
    clInactiveBorder = clSystemColor | 11,
    clAppWorkSpace = clSystemColor | 12,
    clHighlight = clSystemColor | 13,
    clHighlightText = clSystemColor | 14,
    clBtnFace = clSystemColor | 15,
    clBtnShadow = clSystemColor | 16,
    clGrayText = clSystemColor | 17,
    clBtnText = clSystemColor | 18,
    clInactiveCaptionText = clSystemColor | 19,
    clBtnHighlight = clSystemColor | 20,
    cl3DDkShadow = clSystemColor | 21,
    cl3DLight = clSystemColor | 22,
    clInfoText = clSystemColor | 23,
    clInfoBk = clSystemColor | 24,

    clBlack = 0x000000,
    clMaroon = 0x000080,
    clGreen = 0x008000,
    clOlive = 0x008080,
    clNavy = 0x800000,
    clPurple = 0x800080,
    clTeal = 0x808000,
    clGray = 0x808080,
    clSilver = 0xC0C0C0,
    clRed = 0x0000FF,
    clLime = 0x00FF00,
    clYellow = 0x00FFFF,
    clBlue = 0xFF0000,
    clFuchsia = 0xFF00FF,
    clAqua = 0xFFFF00,
    clWhite = 0xFFFFFF,

    clNone = 0x1FFFFFFF,
    clDefault = 0x20000000,
};

// The character set of a font, as the OS's font interface numbers them.
enum TFontCharset : std::uint8_t
{
};

// The Windows headers define the same names as macros with the same values.
#if !defined(DEFAULT_CHARSET)
constexpr TFontCharset ANSI_CHARSET = TFontCharset(0);
constexpr TFontCharset DEFAULT_CHARSET = TFontCharset(1);
constexpr TFontCharset SYMBOL_CHARSET = TFontCharset(2);
constexpr TFontCharset MAC_CHARSET = TFontCharset(77);
constexpr TFontCharset SHIFTJIS_CHARSET = TFontCharset(128);
constexpr TFontCharset HANGEUL_CHARSET = TFontCharset(129);
constexpr TFontCharset JOHAB_CHARSET = TFontCharset(130);
constexpr TFontCharset GB2312_CHARSET = TFontCharset(134);
constexpr TFontCharset CHINESEBIG5_CHARSET = TFontCharset(136);
constexpr TFontCharset GREEK_CHARSET = TFontCharset(161);
constexpr TFontCharset TURKISH_CHARSET = TFontCharset(162);
constexpr TFontCharset VIETNAMESE_CHARSET = TFontCharset(163);
constexpr TFontCharset HEBREW_CHARSET = TFontCharset(177);
constexpr TFontCharset ARABIC_CHARSET = TFontCharset(178);
constexpr TFontCharset BALTIC_CHARSET = TFontCharset(186);
constexpr TFontCharset RUSSIAN_CHARSET = TFontCharset(204);
constexpr TFontCharset THAI_CHARSET = TFontCharset(222);
constexpr TFontCharset EASTEUROPE_CHARSET = TFontCharset(238);
constexpr TFontCharset OEM_CHARSET = TFontCharset(255);
#endif

enum TFontStyle : std::uint8_t
{
    fsBold,
    fsItalic,
    fsUnderline,
    fsStrikeOut
};

// A set of font styles, one bit per member in declaration order.
class TFontStyles
{
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> members)
    {
        for (auto m : members)
            FBits |= static_cast<std::uint8_t>(1u << m);
    }
    constexpr bool Contains(TFontStyle m) const { return FBits >> m & 1u; }
    constexpr TFontStyles& operator<<(TFontStyle m)
    {
        FBits |= static_cast<std::uint8_t>(1u << m);
        return *this;
    }
    constexpr TFontStyles& operator>>(TFontStyle m)
    {
        FBits &= static_cast<std::uint8_t>(~(1u << m));
        return *this;
    }
    constexpr std::uint8_t ToInt() const { return FBits; }
    static constexpr TFontStyles FromInt(std::uint32_t bits)
    {
        TFontStyles s;
        s.FBits = static_cast<std::uint8_t>(bits & 0x0Fu);
        return s;
    }
    constexpr bool operator==(const TFontStyles& o) const { return FBits == o.FBits; }
    constexpr bool operator!=(const TFontStyles& o) const { return FBits != o.FBits; }

private:
    std::uint8_t FBits = 0;
};

template <> VCL_API PTypeInfo TypeInfoOf<TColor>();
template <> VCL_API PTypeInfo TypeInfoOf<TFontCharset>();
template <> VCL_API PTypeInfo TypeInfoOf<TFontStyle>();
template <> VCL_API PTypeInfo TypeInfoOf<TFontStyles>();

// The colour and character-set identifiers that forms store ("clBtnFace", "DEFAULT_CHARSET").
VCL_API bool ColorToIdent(NativeInt color, String& ident);
VCL_API bool IdentToColor(const String& ident, NativeInt& color);
VCL_API bool CharsetToIdent(NativeInt charset, String& ident);
VCL_API bool IdentToCharset(const String& ident, NativeInt& charset);

// A font description; OnChange runs after every change.
class VCL_API TFont : public TPersistent
{
    PUBLISHED_CLASS(TFont, TPersistent);

public:
    TFont() = default;
    ~TFont() override;

    void Assign(const TFont& source);

    TFontCharset GetCharset() const { return FCharset; }
    void SetCharset(TFontCharset value);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor value);
    int GetHeight() const { return FHeight; }
    void SetHeight(int value);
    const String& GetName() const { return FName; }
    void SetName(const String& value);
    TFontStyles GetStyle() const { return FStyle; }
    void SetStyle(TFontStyles value);

    TNotifyEvent OnChange;

private:
    void Changed();

    TFontCharset FCharset = TFontCharset(1); // DEFAULT_CHARSET
    TColor FColor = clWindowText;
    int FHeight = -11;
    String FName = u"Tahoma";
    TFontStyles FStyle;
};

// A picture of some file format.
class VCL_API TGraphic : public TPersistent
{
    PUBLISHED_CLASS(TGraphic, TPersistent);

public:
    TGraphic() = default;
    ~TGraphic() override;

    virtual bool GetEmpty() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;

    // Reads a whole file of the graphic's format. Raises EInvalidGraphic naming the file and what is
    // wrong; the graphic is then unchanged.
    void LoadFromFile(const String& FileName);
    // Reads the bytes of a whole file; raises EInvalidGraphic, leaving the graphic unchanged.
    virtual void LoadFromBytes(const std::uint8_t* data, std::size_t size) = 0;

protected:
    // Reads a file through the source, which LoadFromFile opened. This reads it whole and calls
    // LoadFromBytes; a graphic that can decode piece by piece reads only what it needs.
    virtual void LoadFromSource(TByteSource& source);
};

// A device-independent bitmap read from a .bmp file.
class VCL_API TBitmap : public TGraphic
{
    PUBLISHED_CLASS(TBitmap, TGraphic);

public:
    TBitmap() = default;
    ~TBitmap() override;

    void Assign(const TBitmap& source);

    bool GetEmpty() const override { return FWidth == 0 || FHeight == 0; }
    int GetWidth() const override { return FWidth; }
    int GetHeight() const override { return FHeight; }
    // Decodes the bytes and keeps them, to stream as they came.
    void LoadFromBytes(const std::uint8_t* data, std::size_t size) override;

    // Width * Height pixels, top row first, each R | G << 8 | B << 16 | A << 24.
    const TPixels& GetPixels() const { return FPixels; }
    // The colour of the bottom-left pixel, which a glyph shows as transparent; clNone when empty.
    TColor GetTransparentColor() const;

    // Streams as "Data": the .bmp file's length (32 bits, little-endian), then the file: the bytes it
    // was loaded from, or for a bitmap loaded from a file (which keeps no copy) its pixels written as
    // an uncompressed file.
    void DefineProperties(TFiler& filer) override;

protected:
    // Decodes the file piece by piece, holding no copy of it.
    void LoadFromSource(TByteSource& source) override;

private:
    std::vector<std::uint8_t> FFile; // the bytes the bitmap was loaded from; empty when from a file
    int FWidth = 0;
    int FHeight = 0;
    TPixels FPixels;
};

// Holds one graphic, whose class the file extension chooses when loading.
class VCL_API TPicture : public TPersistent
{
    PUBLISHED_CLASS(TPicture, TPersistent);

public:
    TPicture() = default;
    ~TPicture() override;

    // ".bmp" files load as TBitmap. Raises EInvalidGraphic for an unknown extension and for a file
    // that cannot be read; the picture is then unchanged.
    void LoadFromFile(const String& FileName);

    TGraphic* GetGraphic() const { return FGraphic.get(); }
    // 0 when the picture is empty.
    int GetWidth() const;
    int GetHeight() const;

    // Runs after the picture changed.
    TNotifyEvent OnChange;

private:
    std::unique_ptr<TGraphic> FGraphic;
};
