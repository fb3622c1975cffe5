// Reader of the compiled resource file format (.res), which native modules embed.
#pragma once

#include "Classes.hpp"
#include "SysInit.hpp"

#include <vector>

// Finds a resource in a .res image; raises EResNotFound on a malformed image.
bool FindInResImage(const std::uint8_t* image, std::size_t size, const TResId& type, const TResId& name,
                    int language, TResourceBytes& out);

// The entries of a .res image, read once for a module that is asked for many resources. A lookup
// answers as FindInResImage does: where the image is malformed, a lookup that finds nothing before
// the fault raises EResNotFound.
class TResImageIndex
{
public:
    TResImageIndex(const std::uint8_t* image, std::size_t size);
    bool Find(const TResId& type, const TResId& name, int language, TResourceBytes& out) const;

    // An entry's type or name: an ordinal, or UTF-16 text in the image.
    struct TEntryId
    {
        int Ordinal = 0;
        const std::uint8_t* Text = nullptr; // null for an ordinal
        std::size_t Length = 0;             // in code units
    };
    struct TEntry
    {
        TEntryId Type, Name;
        int Language = 0;
        TResourceBytes Data;
    };

private:
    std::vector<TEntry> FEntries;
    String FFault; // the malformed image's message; empty when every entry was read
};
