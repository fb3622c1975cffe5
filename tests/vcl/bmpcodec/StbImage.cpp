// stb_image from the system's headers: a second reader of the files the row-loop tests make, and the
// reader of the reference renderings.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#include <stb_image.h>
