// Graphics read from files, within a size limit: through a source that reads what the decoder asks for.
#include "FileBytes.hpp"
#include "Graphics.hpp"
#include "GraphicsErrors.hpp"

namespace {
// Larger files are refused before anything is read: no picture the designer previews is this big.
constexpr std::uintmax_t MaxGraphicFileSize = std::uintmax_t(256) << 20;
} // namespace

PUBLISHED_TABLE(TGraphic)

TGraphic::~TGraphic() = default;

void TGraphic::LoadFromSource(TByteSource& source)
{
    const std::size_t size = static_cast<std::size_t>(source.Size());
    LoadFromBytes(source.View(0, size), size);
}

void TGraphic::LoadFromFile(const String& FileName)
{
    try {
        TFileSource source(FileName, MaxGraphicFileSize);
        LoadFromSource(source);
    } catch (const EInOutError& e) {
        throw EInvalidGraphic(u"Cannot load picture file " + FileName + u": " + e.Message);
    } catch (const EInvalidGraphic& e) {
        throw EInvalidGraphic(u"Cannot load picture file " + FileName + u": " + e.Message);
    }
}
