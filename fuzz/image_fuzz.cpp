// Feeds arbitrary bytes to the image decoder the renderer and the overlay load textures and
// sprites with (stb_image, asked for four channels as they ask): no input may crash or read out
// of bounds, and a decoded image has the size it claims.

#include <cstddef>
#include <cstdint>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > static_cast<std::size_t>(INT32_MAX)) return 0;
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (!pixels) return 0;
  if (w <= 0 || h <= 0 || n < 1 || n > 4) __builtin_trap();
  // Every pixel is there: touch the first and the last byte.
  volatile unsigned char sum = static_cast<unsigned char>(pixels[0] + pixels[static_cast<std::size_t>(w) * h * 4 - 1]);
  (void)sum;
  stbi_image_free(pixels);
  return 0;
}
