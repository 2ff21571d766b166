/*
 * Encodes palette pictures as PNG files with its own small deflate coder. Drawing stores palette
 * indexes in a pixel buffer; encoding then filters the rows, compresses them and wraps each part
 * in a checksummed chunk. The compressor looks only for repeats of the previous byte and uses the
 * fixed Huffman codes, which suits flat drawings whose filtered rows are mostly zeros. A colour is
 * added first to get the index to draw with, and encoding leaves the picture unchanged.
 */
#include "Png.h"

#include <algorithm>
#include <stdexcept>

namespace assetgen {
namespace {

// Deflate output: bits are packed from the least significant end of each byte.
class BitWriter {
  public:
    void bits(uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bit((value >> i) & 1u);
    }
    // Huffman codes go out most significant bit first.
    void code(uint32_t value, int length) {
        for (int i = length - 1; i >= 0; --i)
            bit((value >> i) & 1u);
    }
    // Pads the last partial byte with zero bits and moves the buffer out, so this is the last call
    // on a writer.
    std::vector<uint8_t> finish() {
        if (used_ > 0) out_.push_back(current_);
        current_ = 0;
        used_ = 0;
        return std::move(out_);
    }

  private:
    void bit(uint32_t b) {
        current_ = uint8_t(current_ | (b << used_));
        if (++used_ == 8) {
            out_.push_back(current_);
            current_ = 0;
            used_ = 0;
        }
    }
    std::vector<uint8_t> out_;
    uint8_t current_ = 0;
    int used_ = 0;
};

// The fixed literal/length code of deflate (RFC 1951, 3.2.6).
void literalOrLength(BitWriter& w, int symbol) {
    if (symbol <= 143) {
        w.code(uint32_t(0x30 + symbol), 8);
    } else if (symbol <= 255) {
        w.code(uint32_t(0x190 + symbol - 144), 9);
    } else if (symbol <= 279) {
        w.code(uint32_t(symbol - 256), 7);
    } else {
        w.code(uint32_t(0xc0 + symbol - 280), 8);
    }
}

struct LengthCode {
    int base;
    int extra;
};
constexpr LengthCode kLengths[29] = {
    {3, 0},  {4, 0},  {5, 0},  {6, 0},   {7, 0},   {8, 0},   {9, 0},   {10, 0},  {11, 1}, {13, 1},
    {15, 1}, {17, 1}, {19, 2}, {23, 2},  {27, 2},  {31, 2},  {35, 3},  {43, 3},  {51, 3}, {59, 3},
    {67, 4}, {83, 4}, {99, 4}, {115, 4}, {131, 5}, {163, 5}, {195, 5}, {227, 5}, {258, 0}};

// A copy of the previous byte, `length` (3 to 258) times: distance 1 is distance code 0.
void run(BitWriter& w, int length) {
    // Searching from the top finds the largest base that fits: length 20 stops at base 19 with i =
    // 12, giving symbol 269 and the remainder 1 in two extra bits. A length below 3 would run off
    // the front of the table.
    int i = 28;
    while (kLengths[i].base > length)
        --i;
    literalOrLength(w, 257 + i);
    w.bits(uint32_t(length - kLengths[i].base), kLengths[i].extra);
    w.code(0, 5);
}

void putBe32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// The length field counts the data alone, while the checksum covers type and data, so `start` is
// taken after the length is written. `type` must have four characters.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    putBe32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBe32(out, crc32(out.data() + start, out.size() - start));
}

}  // namespace

// The inversions on exit and entry cancel out between calls, so passing one result as the next
// `crc` continues the checksum over split data; 0 starts a new one.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xffu] ^ (crc >> 8);
    return ~crc;
}

// Both sums are reduced at each step, which keeps them within 16 bits for the final packing. Empty
// data gives 1.
uint32_t adler32(const uint8_t* data, size_t size) {
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& data) {
    BitWriter w;
    w.bits(1, 1);  // final block
    w.bits(1, 2);  // fixed Huffman codes
    size_t i = 0;
    while (i < data.size()) {
        literalOrLength(w, data[i]);
        size_t same = 0;
        while (i + 1 + same < data.size() && data[i + 1 + same] == data[i])
            ++same;
        i += 1;
        // Of 261 equal bytes, the first has gone out as a literal, 258 follow as one run, and the
        // remaining 2 are too short for a copy.
        while (same >= 3) {
            const int length = int(std::min<size_t>(same, 258));
            run(w, length);
            same -= size_t(length);
            i += size_t(length);
        }
        // A tail of one or two equal bytes goes out as literals on the next turns.
    }
    literalOrLength(w, 256);  // end of block
    std::vector<uint8_t> out = {0x78, 0x01};
    const std::vector<uint8_t> deflated = w.finish();
    out.insert(out.end(), deflated.begin(), deflated.end());
    putBe32(out, adler32(data.data(), data.size()));
    return out;
}

IndexedImage::IndexedImage(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height), 0) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("a picture needs a positive size");
}

uint8_t IndexedImage::addColour(Rgba colour) {
    // Checking before the push keeps the returned index within a byte. Equal colours are not
    // merged: adding one twice gives two indexes.
    if (palette_.size() >= 256) throw std::length_error("a palette holds at most 256 colours");
    palette_.push_back(colour);
    return uint8_t(palette_.size() - 1);
}

void IndexedImage::fill(int x, int y, int w, int h, uint8_t index) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
    for (int row = y0; row < y1; ++row)
        std::fill(pixels_.begin() + long(row) * width_ + x0, pixels_.begin() + long(row) * width_ + x1,
                  index);
}

void IndexedImage::outline(int x, int y, int w, int h, int thickness, uint8_t index) {
    fill(x, y, w, thickness, index);
    fill(x, y + h - thickness, w, thickness, index);
    fill(x, y, thickness, h, index);
    fill(x + w - thickness, y, thickness, h, index);
}

std::vector<uint8_t> IndexedImage::encodePng() const {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    std::vector<uint8_t> header;
    putBe32(header, uint32_t(width_));
    putBe32(header, uint32_t(height_));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, adaptive filters, no interlace
    chunk(out, "IHDR", header);

    std::vector<uint8_t> plte, trns;
    bool anyAlpha = false;
    for (const Rgba& c : palette_) {
        plte.insert(plte.end(), {c.r, c.g, c.b});
        trns.push_back(c.a);
        anyAlpha = anyAlpha || c.a != 255;
    }
    // A palette picture needs at least one entry, so an empty palette becomes a single black one.
    if (plte.empty()) plte = {0, 0, 0};
    chunk(out, "PLTE", plte);
    // This chunk has to stand between PLTE and IDAT. It can be left out when every colour is
    // opaque, because entries without an alpha value count as opaque.
    if (anyAlpha) chunk(out, "tRNS", trns);

    // Rows equal to the one above use the Up filter (all zeros); the others use Sub, which turns every run
    // of one colour into zeros. Both leave long runs for the deflate above.
    std::vector<uint8_t> raw;
    raw.reserve((size_t(width_) + 1) * size_t(height_));
    for (int y = 0; y < height_; ++y) {
        const uint8_t* row = pixels_.data() + size_t(y) * size_t(width_);
        // The first row has nothing above it, and testing y first keeps the comparison from
        // reading before the buffer. The comparison uses the stored pixels, not the filtered
        // bytes.
        const bool sameAsAbove = y > 0 && std::equal(row, row + width_, row - width_);
        raw.push_back(sameAsAbove ? 2 : 1);
        // The Sub difference wraps modulo 256, so index 3 after index 5 is stored as 254. The
        // first pixel has no left neighbour and is stored as it is: 4 4 4 becomes 4 0 0.
        for (int x = 0; x < width_; ++x) {
            if (sameAsAbove)
                raw.push_back(0);
            else
                raw.push_back(uint8_t(row[x] - (x > 0 ? row[x - 1] : 0)));
        }
    }
    chunk(out, "IDAT", zlibCompress(raw));
    chunk(out, "IEND", {});
    return out;
}

}  // namespace assetgen
