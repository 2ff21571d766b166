// Just enough of a JPEG for its size to be read: start of image, a baseline frame header with the size,
// end of image. Level pictures in tests need no more, since the engine reads only the header.
#pragma once

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> tinyJpeg(int width, int height) {
    // clang-format off
    return {0xff, 0xd8,                                                 // start of image
            0xff, 0xc0, 0x00, 0x11, 0x08,                               // baseline frame, 17 bytes, 8 bits
            uint8_t(height >> 8), uint8_t(height & 0xff),
            uint8_t(width >> 8), uint8_t(width & 0xff),
            0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01,  // three components
            0xff, 0xd9};                                                // end of image
    // clang-format on
}
