// The reader of compiled resource images that native modules embed: any image gives an answer or
// raises EResNotFound, a found resource lies inside the image, and the index that loaded modules use
// gives the same answer as reading the image once for each lookup.
#include "ResFile.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TResId lookups[][2] = {{TResId::Of(RT_RCDATA_ID), TResId::Of(u"PACKAGEINFO")},
                                 {TResId::Of(RT_BITMAP_ID), TResId::Of(u"TDRAVON")},
                                 {TResId::Of(RT_VERSION_ID), TResId::Of(1)},
                                 {TResId::Of(u"CUSTOM"), TResId::Of(u"name")}};
    const TResImageIndex index(data, size);
    for (const auto& lookup : lookups)
        for (int language : {-1, 0x0409}) {
            // The answer: found and where, or the exception's message.
            const auto answer = [&](auto find) {
                TResourceBytes found;
                try {
                    if (!find(found))
                        return std::make_pair(String(u"none"), found);
                } catch (const EResNotFound& e) {
                    return std::make_pair(e.Message, TResourceBytes{});
                }
                if (found.Data < data || found.Size > size || found.Data + found.Size > data + size)
                    std::abort();
                return std::make_pair(String(u"found"), found);
            };
            const auto scanned = answer([&](TResourceBytes& out) {
                return FindInResImage(data, size, lookup[0], lookup[1], language, out);
            });
            const auto indexed =
                answer([&](TResourceBytes& out) { return index.Find(lookup[0], lookup[1], language, out); });
            if (scanned.first != indexed.first || scanned.second.Data != indexed.second.Data ||
                scanned.second.Size != indexed.second.Size)
                std::abort();
        }
    return 0;
}
