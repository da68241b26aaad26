// stb_image's implementation, once for all app tests: they read back the PNGs we write.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
