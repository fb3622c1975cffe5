// The peer decoders: stb_image from the system's headers (built in StbImage.cpp), gdk-pixbuf's
// loader for "bmp", SDL2_image's loader from memory and SDL's conversion to RGBA.
#include "Peers.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <stb/stb_image.h>

#include <benchmark/benchmark.h>

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;

// Packs by shifts, so the result is the same on either byte order: bytes 0x10, 0x20, 0x30 without
// alpha give 0xFF302010. The fourth byte is read only when `alpha` is true, since in a
// three-channel row it belongs to the next pixel or lies past the end.
u32 Rgba(const u8* p, bool alpha)
{
    return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | (alpha ? u32(p[3]) << 24 : 0xFF000000u);
}

bool StbDecode(const u8* data, std::size_t size)
{
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
    return pixels != nullptr;
}

std::vector<u32> StbPixels(const u8* data, std::size_t size, int& w, int& h)
{
    int n = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    std::vector<u32> out;
    // A null result ends the loop before its first step, so an unreadable file gives an empty
    // vector.
    for (std::size_t i = 0; pixels && i < std::size_t(w) * std::size_t(h); ++i)
        out.push_back(Rgba(pixels + 4 * i, true));
    stbi_image_free(pixels);
    return out;
}

// Returns a reference the caller must release, or null when the loader cannot be made or the data
// cannot be decoded.
GdkPixbuf* GdkLoad(const u8* data, std::size_t size)
{
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("bmp", nullptr);
    if (!loader)
        return nullptr;
    GError* error = nullptr;
    // Closing tells the loader that the data is complete, and a truncated file may be reported
    // only then, so both calls must succeed before the pixbuf is taken.
    const bool ok =
        gdk_pixbuf_loader_write(loader, data, size, &error) && gdk_pixbuf_loader_close(loader, &error);
    GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    // The loader owns the pixbuf it hands out; without this extra reference the unref of the
    // loader below would free it.
    if (pixbuf)
        g_object_ref(pixbuf);
    if (!ok && !error)
        gdk_pixbuf_loader_close(loader, nullptr);
    if (error)
        g_error_free(error);
    g_object_unref(loader);
    return pixbuf;
}

bool GdkDecode(const u8* data, std::size_t size)
{
    GdkPixbuf* pixbuf = GdkLoad(data, size);
    benchmark::DoNotOptimize(pixbuf);
    // g_object_unref does not accept null, so a failed load must skip it.
    if (pixbuf)
        g_object_unref(pixbuf);
    return pixbuf != nullptr;
}

std::vector<u32> GdkPixels(const u8* data, std::size_t size, int& w, int& h)
{
    std::vector<u32> out;
    GdkPixbuf* pixbuf = GdkLoad(data, size);
    // On failure `w` and `h` keep whatever the caller had in them.
    if (!pixbuf)
        return out;
    w = gdk_pixbuf_get_width(pixbuf);
    h = gdk_pixbuf_get_height(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    // Rows can be padded, so pixels are addressed by stride and not by width times channels. For
    // an RGB image 3 pixels wide with a stride of 12, pixel (2, 1) starts at byte 12 + 2 * 3 = 18,
    // not 15.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const u8* pixels = gdk_pixbuf_read_pixels(pixbuf);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(
                Rgba(pixels + std::size_t(y) * std::size_t(stride) + std::size_t(x) * std::size_t(channels),
                     alpha));
    g_object_unref(pixbuf);
    return out;
}

// The file's surface converted to bytes R, G, B, A in memory.
SDL_Surface* SdlLoad(const u8* data, std::size_t size)
{
    // The 1 makes SDL_image close the memory stream itself, whether or not the load succeeds, so
    // it is not closed here.
    SDL_Surface* surface = IMG_LoadTyped_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1, "BMP");
    if (!surface)
        return nullptr;
    // The conversion makes a new surface, so the loaded one is freed whether it succeeds or not; a
    // failed conversion reaches the caller as null.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return converted;
}

bool SdlDecode(const u8* data, std::size_t size)
{
    SDL_Surface* surface = SdlLoad(data, size);
    benchmark::DoNotOptimize(surface);
    // SDL_FreeSurface ignores null, so this needs no check, unlike the pixbuf in GdkDecode.
    SDL_FreeSurface(surface);
    return surface != nullptr;
}

std::vector<u32> SdlPixels(const u8* data, std::size_t size, int& w, int& h)
{
    std::vector<u32> out;
    SDL_Surface* surface = SdlLoad(data, size);
    if (!surface)
        return out;
    // The size is copied out, as are the pixels below, before the surface that holds them is
    // freed.
    w = surface->w;
    h = surface->h;
    // SDL keeps the file's alpha only where its masks name one; the conversion fills 255 otherwise.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(Rgba(static_cast<const u8*>(surface->pixels) +
                                   std::size_t(y) * std::size_t(surface->pitch) + 4 * std::size_t(x),
                               true));
    SDL_FreeSurface(surface);
    return out;
}

} // namespace

const std::vector<TPeer>& Peers()
{
    // Built on the first call and kept until the program ends, so references to the list and its
    // entries stay valid. Each entry pairs the function to be timed with the one that returns
    // pixels, and both use the same library's loader.
    static const std::vector<TPeer> peers = {{"stb_image", StbDecode, StbPixels},
                                             {"gdk-pixbuf", GdkDecode, GdkPixels},
                                             {"SDL2_image+convert", SdlDecode, SdlPixels}};
    return peers;
}
