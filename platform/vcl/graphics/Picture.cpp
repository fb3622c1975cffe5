// Pictures: the graphic class is chosen by the file's extension.
#include "Graphics.hpp"
#include "GraphicsErrors.hpp"

#include <functional>

namespace {
struct TFileFormat
{
    const char16_t* Extension; // lower case, without the dot
    std::function<std::unique_ptr<TGraphic>()> Create;
};

const std::vector<TFileFormat>& FileFormats()
{
    static const std::vector<TFileFormat> formats = {
        {u"bmp", [] { return std::make_unique<TBitmap>(); }},
    };
    return formats;
}
} // namespace

PUBLISHED_TABLE(TPicture)

TPicture::~TPicture() = default;

void TPicture::LoadFromFile(const String& FileName)
{
    String ext = LowerCase(ExtractFileExt(FileName));
    if (!ext.empty())
        ext.erase(0, 1);
    for (const TFileFormat& format : FileFormats())
        if (ext == format.Extension) {
            // Load into a new graphic, so that a failure leaves the current one in place.
            std::unique_ptr<TGraphic> graphic = format.Create();
            graphic->LoadFromFile(FileName);
            FGraphic = std::move(graphic);
            if (OnChange)
                OnChange(this);
            return;
        }
    if (ext.empty()) {
        // The bare name, or the name as chosen where it has none (it ends in a folder delimiter).
        const String name = ExtractFileName(FileName);
        throw EInvalidGraphic(u"The picture file " + (name.empty() ? FileName : name) +
                              u" has no extension, so its format is unknown");
    }
    throw EInvalidGraphic(u"Unknown picture file extension (." + ext + u")");
}

int TPicture::GetWidth() const
{
    return FGraphic ? FGraphic->GetWidth() : 0;
}

int TPicture::GetHeight() const
{
    return FGraphic ? FGraphic->GetHeight() : 0;
}
