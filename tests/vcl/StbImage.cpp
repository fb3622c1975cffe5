// stb_image from the system's headers, a second reader of the files the row-loop tests make.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb_image.h>
