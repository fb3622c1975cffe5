// Metadata of the graphics exceptions.
#include "GraphicsErrors.hpp"

PUBLISHED_TABLE(EInvalidGraphic)
