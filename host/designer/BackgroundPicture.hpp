// A component's background picture on the design surface: which file and fill mode its background
// image property names, where the copies of the picture go in the component's frame, and the frame's
// face painted with them.
#pragma once

#include "BmpDecoder.hpp"
#include "Classes.hpp"
#include "DesignedForm.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>

class TBitmap;

struct TBackgroundSetting
{
    String FileName;
    String FillMode; // "bfSimple", "bfStretch" or "bfTile"
};

// The component's "BackImage" object, read through its published "Name" and "FillMode"; nothing
// for a component without one.
std::optional<TBackgroundSetting> BackgroundOf(TComponent* component);

// Where copies of a picture of w x h go in the frame, in painting order, before clipping to the
// frame: bfSimple one at the top-left corner at its own size, bfStretch one scaled to the frame,
// bfTile rows of copies from the top-left corner that cover the frame; none for another mode or an
// empty picture.
std::vector<TDesignRect> BackgroundPlacement(const String& fillMode, int width, int height,
                                             const TDesignRect& frame);

// A width x height face filled with `background` (R | G << 8 | B << 16, opaque) and the picture's
// copies drawn on it as the fill mode places them, scaled by the nearest pixel, clipped to the face.
TDecodedBitmap PaintFace(int width, int height, std::uint32_t background, const TDecodedBitmap* picture,
                         const String& fillMode);

// The pixels as a bitmap of the class library, for a canvas to draw.
std::unique_ptr<TBitmap> BitmapOfPixels(const TDecodedBitmap& pixels);

// Pictures read for the surface, kept while their names stay the same. A relative name is looked up
// in the folder given (the form file's), then as it stands; a file that cannot be read gives none.
class TBackgroundPictures
{
public:
    const TDecodedBitmap* Find(const String& fileName, const String& folder);

private:
    std::map<std::pair<String, String>, std::optional<TDecodedBitmap>> FCache;
};
