// Fuzzes the BMP reader: any bytes either decode to an opaque image or throw parse_error or
// std::length_error; decoded images then go through downscaling and compositing.
// Seeds: files written by ImageMagick from a 7 x 5 picture (convert source.xpm with -type
// TrueColor as BMP3:, BMP:, with -alpha set as BMP:, with bmp:subtype=RGB555 and RGB565 as BMP:,
// with -compress None as BMP3:, BMP2: and BMP:) and small hand-made files of the other forms.
#include "util/image/bmp.h"

#include "util/exception.h"
#include "util/image/pixel_ops.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    morvane::bitmap image(0, 0, 0, 0);
    try {
        image = morvane::decode_bmp(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const morvane::parse_error&) {
        return 0;
    } catch (const std::length_error&) {
        return 0;
    }
    for (std::uint32_t pixel : image.pixels) {
        if (pixel >> 24 != 0)
            std::abort();
    }
    if (image.width() <= 0 || image.height() <= 0)
        return 0;
    const morvane::bitmap half = morvane::downscale(image, 2);
    morvane::bitmap canvas(-1, -1, 3, 3);
    morvane::composite(canvas, image, 1, -2);
    morvane::composite(canvas, half, -1, 0);
    return 0;
}
