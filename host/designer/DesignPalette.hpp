// The component palette as the designer shows it: one tab per registered page, one button per class
// in registration order, each with the class's palette bitmap.
#pragma once

#include "BmpDecoder.hpp"
#include "PackageHost.hpp"

#include <vector>

struct TPaletteButton
{
    String ClassName; // also the button's hint
    TClass Class = nullptr;
    TDecodedBitmap Glyph; // empty when the module carries no readable bitmap for the class
};

struct TPaletteTab
{
    String Page;
    std::vector<TPaletteButton> Buttons;
};

// The palette bitmap of a class as the IDE finds it: the RT_BITMAP resource named by the class name
// in upper case, in the module that registered the class. Empty when there is none; a bitmap that
// cannot be decoded is empty too, as the IDE then shows a button without a picture.
TDecodedBitmap PaletteBitmap(HINST module, const String& className);

std::vector<TPaletteTab> DesignPalette(const std::vector<TPalettePage>& pages);
