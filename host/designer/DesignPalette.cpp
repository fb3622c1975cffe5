/*
 * Builds the palette's tabs and buttons from the registered pages, decoding each button's bitmap
 * from the registering module. A missing or undecodable bitmap yields an empty one, so the button
 * still appears.
 */
#include "DesignPalette.hpp"

#include "GraphicsErrors.hpp"

TDecodedBitmap PaletteBitmap(HINST module, const String& className)
{
    TResourceBytes resource;
    // Without a module there is nothing to search, so the lookup is skipped.
    if (!module ||
        !FindModuleResource(module, TResId::Of(RT_BITMAP_ID), TResId::Of(UpperCase(className)), -1, resource))
        return {};
    try {
        return DecodeDib(resource.Data, resource.Size);
    } catch (const EInvalidGraphic&) {
        return {};
    }
}

std::vector<TPaletteTab> DesignPalette(const std::vector<TPalettePage>& pages)
{
    std::vector<TPaletteTab> tabs;
    for (const auto& page : pages) {
        TPaletteTab tab{page.Name, {}};
        for (const auto& entry : page.Classes)
            tab.Buttons.push_back(
                {entry.Class->Name, entry.Class, PaletteBitmap(entry.Module, entry.Class->Name)});
        tabs.push_back(std::move(tab));
    }
    return tabs;
}
