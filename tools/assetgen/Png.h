// A small PNG writer for the placeholder pictures: 8-bit palette images, compressed by our own deflate
// (fixed Huffman codes, runs only), so the output is the same byte for byte on every machine.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A palette picture: one palette index per pixel, rows from the top.
class IndexedImage {
  public:
    IndexedImage(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Adds a colour and returns its index; the palette holds at most 256.
    uint8_t addColour(Rgba colour);
    size_t colourCount() const { return palette_.size(); }

    // Fills the rectangle (clipped to the picture).
    void fill(int x, int y, int w, int h, uint8_t index);
    // A frame of `thickness` pixels just inside the rectangle.
    void outline(int x, int y, int w, int h, int thickness, uint8_t index);
    uint8_t at(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }

    std::vector<uint8_t> encodePng() const;

  private:
    int width_;
    int height_;
    std::vector<Rgba> palette_;
    std::vector<uint8_t> pixels_;
};

// The pieces, public for the tests: CRC-32 of PNG chunks, Adler-32 of zlib streams, and the zlib stream of
// `data` (one final fixed-Huffman block).
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t adler32(const uint8_t* data, size_t size);
std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& data);

}  // namespace assetgen
