// The image codec behind Texture2D and the screenshots. Only the PNG decoder
// is built: the other decoders have had out-of-bounds writes and endless
// loops on crafted files, and nothing here reads those formats.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
