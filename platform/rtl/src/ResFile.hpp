// Reader of the compiled resource file format (.res), which native modules embed.
#pragma once

#include "Classes.hpp"
#include "SysInit.hpp"

// Finds a resource in a .res image; raises EResNotFound on a malformed image.
bool FindInResImage(const std::uint8_t* image, std::size_t size, const TResId& type, const TResId& name,
                    int language, TResourceBytes& out);
