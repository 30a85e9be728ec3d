/* The stb implementations for the web build: Debian's libstb ships them in a shared library, which
   WebAssembly cannot link, so the browser build compiles them from the same headers. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
#include <stb/stb_vorbis.h> /* the music decoder: implementation unless told header-only */
