/*
 * Defines the units PngImage, Jpeg and GIFImg that the header declares.
 */
#include "VclImgUnits.hpp"

DEFINE_UNIT(PngImage)
DEFINE_UNIT(Jpeg)
DEFINE_UNIT(GIFImg)
