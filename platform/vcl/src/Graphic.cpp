// Graphics read from files: the file is read whole, within a size limit, then decoded.
#include "FileBytes.hpp"
#include "Graphics.hpp"
#include "GraphicsErrors.hpp"

namespace {
// Larger files are refused before anything is read: no picture the designer previews is this big.
constexpr std::uintmax_t MaxGraphicFileSize = std::uintmax_t(256) << 20;
} // namespace

PUBLISHED_TABLE(TGraphic)

TGraphic::~TGraphic() = default;

void TGraphic::LoadFromFile(const String& FileName)
{
    try {
        const std::vector<std::uint8_t> bytes = ReadFileBytes(FileName, MaxGraphicFileSize);
        LoadFromBytes(bytes.data(), bytes.size());
    } catch (const EInOutError& e) {
        throw EInvalidGraphic(u"Cannot load picture file " + FileName + u": " + e.Message);
    } catch (const EInvalidGraphic& e) {
        throw EInvalidGraphic(u"Cannot load picture file " + FileName + u": " + e.Message);
    }
}
