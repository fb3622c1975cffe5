/*
 * Finds a component's background picture through its published properties, works out where copies
 * of it go and paints them into a pixel buffer. Placement is kept apart from painting:
 * BackgroundPlacement returns rectangles that may reach past the frame, and PaintFace clips them
 * and scales by nearest pixel. The picture cache supplies decoded pixels in the form PaintFace
 * takes, and BitmapOfPixels turns pixels back into a class library bitmap by building a .bmp file
 * in memory.
 */
#include "BackgroundPicture.hpp"

#include "Graphics.hpp"
#include "OsFileNames.hpp"
#include "TypInfo.hpp"

#include <algorithm>
#include <filesystem>

namespace {

// Gives nullptr alike for a missing property, one that is not of class kind, and an object that is
// unset or no TPersistent, so callers need a single check.
TPersistent* ObjectProperty(TObject* instance, const char16_t* name)
{
    PPropInfo prop = GetPropInfo(instance, name);
    PTypeInfo type = prop ? prop->PropType.Get() : nullptr;
    return type && type->Kind == TTypeKind::tkClass
               ? dynamic_cast<TPersistent*>(GetObjectProp(instance, prop))
               : nullptr;
}

// Copies of a picture that cover the frame, from its top-left corner. The count is bounded by the
// frame's area, which the surface bounds.
std::vector<TDesignRect> Tiles(int width, int height, const TDesignRect& frame)
{
    // Both steps must be positive or the loops would not end; BackgroundPlacement checks that
    // first. The last row and column may stick out: a frame 100 wide and a picture 40 wide give
    // copies at 0, 40 and 80, the last ending at 120.
    std::vector<TDesignRect> tiles;
    for (int y = frame.Top; y < frame.Bottom(); y += height)
        for (int x = frame.Left; x < frame.Right(); x += width)
            tiles.push_back({x, y, width, height});
    return tiles;
}

// Low byte first, the byte order of .bmp files on every platform.
void Put16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFFu);
    Put16(out, v >> 16);
}

} // namespace

std::optional<TBackgroundSetting> BackgroundOf(TComponent* component)
{
    TPersistent* image = ObjectProperty(component, u"BackImage");
    if (!image)
        return std::nullopt;
    PPropInfo name = GetPropInfo(image, u"Name");
    PPropInfo fill = GetPropInfo(image, u"FillMode");
    PTypeInfo fillType = fill ? fill->PropType.Get() : nullptr;
    // The kinds are checked before reading, because the properties are found by name alone and
    // could have other types in another class.
    if (!name || !IsStringKind(name->PropType->Kind) || !fillType ||
        fillType->Kind != TTypeKind::tkEnumeration)
        return std::nullopt;
    // The fill mode is passed on as its enumerator's name, so the placement needs no declaration
    // of the enumeration.
    return TBackgroundSetting{GetStrProp(image, name),
                              GetEnumName(fillType, static_cast<int>(GetOrdProp(image, fill)))};
}

std::vector<TDesignRect> BackgroundPlacement(const String& fillMode, int width, int height,
                                             const TDesignRect& frame)
{
    if (width <= 0 || height <= 0 || frame.Width <= 0 || frame.Height <= 0)
        return {};
    if (fillMode == u"bfSimple")
        return {{frame.Left, frame.Top, width, height}};
    if (fillMode == u"bfStretch")
        return {frame};
    if (fillMode == u"bfTile")
        return Tiles(width, height, frame);
    return {};
}

TDecodedBitmap PaintFace(int width, int height, std::uint32_t background, const TDecodedBitmap* picture,
                         const String& fillMode)
{
    TDecodedBitmap face;
    // A negative size becomes 0 and gives a face without pixels.
    face.Width = std::max(width, 0);
    face.Height = std::max(height, 0);
    face.BitsPerPixel = 32;
    face.Pixels.assign(static_cast<std::size_t>(face.Width) * static_cast<std::size_t>(face.Height),
                       background | 0xFF000000u);
    if (!picture || picture->Pixels.empty())
        return face;
    const TDesignRect whole{0, 0, face.Width, face.Height};
    for (const TDesignRect& copy : BackgroundPlacement(fillMode, picture->Width, picture->Height, whole)) {
        // Clipping the loop bounds once keeps every index below inside the face, also for tiles
        // that stick out.
        const int x0 = std::max(copy.Left, 0), x1 = std::min(copy.Right(), face.Width);
        const int y0 = std::max(copy.Top, 0), y1 = std::min(copy.Bottom(), face.Height);
        for (int y = y0; y < y1; ++y) {
            // Scaling 2 picture rows to 5 gives rows 0, 0, 0, 1, 1. As y stays below the copy's
            // bottom, the result stays below the picture's height; long long keeps the product
            // from overflowing. An unscaled copy maps one to one.
            const int sy =
                static_cast<int>(static_cast<long long>(y - copy.Top) * picture->Height / copy.Height);
            for (int x = x0; x < x1; ++x) {
                const int sx =
                    static_cast<int>(static_cast<long long>(x - copy.Left) * picture->Width / copy.Width);
                face.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(face.Width) +
                            static_cast<std::size_t>(x)] =
                    picture->Pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(picture->Width) +
                                    static_cast<std::size_t>(sx)];
            }
        }
    }
    return face;
}

std::unique_ptr<TBitmap> BitmapOfPixels(const TDecodedBitmap& pixels)
{
    // A 24-bit bottom-up .bmp file, as the bitmap class reads it.
    const std::uint32_t stride = (static_cast<std::uint32_t>(pixels.Width) * 3 + 3) & ~3u;
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride of 16.
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(pixels.Height);
    std::vector<std::uint8_t> file;
    file.reserve(54 + imageSize);
    file.push_back('B');
    file.push_back('M');
    // The 14-byte file header ends with the offset of the pixels, 54, which is itself plus the
    // 40-byte info header that follows.
    Put32(file, 54 + imageSize);
    Put32(file, 0);
    Put32(file, 54);
    Put32(file, 40);
    Put32(file, static_cast<std::uint32_t>(pixels.Width));
    // A positive height means the bottom row is stored first, which is why the loop below runs
    // upwards.
    Put32(file, static_cast<std::uint32_t>(pixels.Height));
    Put16(file, 1);
    Put16(file, 24);
    Put32(file, 0);
    Put32(file, imageSize);
    // Resolution and palette counts, which may stay zero for 24-bit pixels.
    for (int i = 0; i < 4; ++i)
        Put32(file, 0);
    for (int y = pixels.Height - 1; y >= 0; --y) {
        const std::size_t start = file.size();
        for (int x = 0; x < pixels.Width; ++x) {
            const std::uint32_t p =
                pixels.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.Width) +
                              static_cast<std::size_t>(x)];
            // Blue goes first in the file, while the pixels hold red in their lowest byte. The top
            // byte is dropped.
            file.push_back(static_cast<std::uint8_t>(p >> 16));
            file.push_back(static_cast<std::uint8_t>(p >> 8));
            file.push_back(static_cast<std::uint8_t>(p));
        }
        file.resize(start + stride, 0);
    }
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromBytes(file.data(), file.size());
    return bitmap;
}

const TDecodedBitmap* TBackgroundPictures::Find(const String& fileName, const String& folder)
{
    if (fileName.empty())
        return nullptr;
    // The entry is made before reading, so a failure stays cached as an empty value and the file
    // is not tried again at each repaint. Map nodes do not move, so a returned pointer outlives
    // later additions.
    auto [it, added] = FCache.try_emplace({fileName, folder});
    if (added) {
        std::vector<String> candidates;
        try {
            const std::filesystem::path name = FileNameToOsPath(fileName);
            if (!folder.empty() && name.is_relative())
                candidates.push_back(OsPathToFileName(FileNameToOsPath(folder) / name));
        } catch (const EInOutError&) {
            // A name that no file can have: loading it says so below.
        }
        candidates.push_back(fileName);
        for (const String& candidate : candidates) {
            try {
                TPicture picture;
                picture.LoadFromFile(candidate);
                // Another kind of graphic or an empty bitmap counts as unreadable, and the next
                // candidate gets its turn.
                if (auto* bitmap = dynamic_cast<TBitmap*>(picture.GetGraphic());
                    bitmap && !bitmap->GetEmpty()) {
                    it->second =
                        TDecodedBitmap{bitmap->GetWidth(), bitmap->GetHeight(), bitmap->GetPixels(), 32};
                    break;
                }
            } catch (const Exception&) {
                // Nothing to draw from this one.
            }
        }
    }
    return it->second ? &*it->second : nullptr;
}
