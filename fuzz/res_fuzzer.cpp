// The reader of compiled resource images that native modules embed: any image gives an answer or
// raises EResNotFound, and a found resource lies inside the image.
#include "ResFile.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TResId lookups[][2] = {{TResId::Of(RT_RCDATA_ID), TResId::Of(u"PACKAGEINFO")},
                                 {TResId::Of(RT_BITMAP_ID), TResId::Of(u"TDRAVON")},
                                 {TResId::Of(RT_VERSION_ID), TResId::Of(1)},
                                 {TResId::Of(u"CUSTOM"), TResId::Of(u"name")}};
    for (const auto& lookup : lookups)
        for (int language : {-1, 0x0409}) {
            TResourceBytes found;
            try {
                if (FindInResImage(data, size, lookup[0], lookup[1], language, found) &&
                    (found.Data < data || found.Size > size || found.Data + found.Size > data + size))
                    std::abort();
            } catch (const EResNotFound&) {
                return 0;
            }
        }
    return 0;
}
