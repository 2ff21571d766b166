// Small readers for the pictures the generators write, so the tests see pixels and not only headers: an
// inflater for zlib streams with fixed Huffman or stored blocks, a PNG reader for 8-bit palette images,
// and a JPEG reader for baseline files that code only DC coefficients.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Png.h"

namespace assettest {

// Turns PNG and JPEG files held in memory back into pixels and refuses what the decoders do not
// cover. BitSource hands out the bits of a borrowed buffer and keeps its place between calls;
// inflateZlib draws symbols and extra bits from it and grows the output that back references copy
// from. readPalettePng walks the chunks, inflates the joined image data and undoes the row filters
// into a PaletteImage. readFlatBlockJpeg works apart from these: it gathers tables from the marker
// segments, then decodes the scan with them. Results count only after a return of true, and
// inflateZlib and readPalettePng append to theirs, so they need fresh ones.
class BitSource {
  public:
    BitSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // Deflate order: least significant bit first.
    bool bits(int count, uint32_t& out) {
        // A count of 0 succeeds with 0 and reads nothing, which the length and distance codes
        // without extra bits rely on. When the data ends midway the place has already moved, so a
        // false has to end the decoding.
        out = 0;
        for (int i = 0; i < count; ++i) {
            if (pos_ >= size_) return false;
            out |= uint32_t((data_[pos_] >> bit_) & 1u) << i;
            if (++bit_ == 8) {
                bit_ = 0;
                ++pos_;
            }
        }
        return true;
    }
    // A Huffman code: most significant bit first.
    bool code(int count, uint32_t& out) {
        out = 0;
        for (int i = 0; i < count; ++i) {
            uint32_t b = 0;
            if (!bits(1, b)) return false;
            // The same three stream bits 1, 1, 0 give 6 here and 3 through bits(3).
            out = (out << 1) | b;
        }
        return true;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    int bit_ = 0;
};

// Inflates a zlib stream of fixed-Huffman blocks (what the generator writes); false on any other block
// type or a bad checksum.
inline bool inflateZlib(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    // Two header bytes and four checksum bytes are the least a stream can have. The low nibble 8
    // means deflate, and the two header bytes read as one number must divide by 31: 0x78 0x01 is
    // 30721, or 31 * 991.
    if (in.size() < 6 || (in[0] & 0x0f) != 8 || ((in[0] << 8) | in[1]) % 31 != 0) return false;
    static const int lengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int distBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                     33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                     1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    BitSource src(in.data() + 2, in.size() - 6);
    for (;;) {
        uint32_t final = 0, type = 0;
        if (!src.bits(1, final) || !src.bits(2, type)) return false;
        if (type == 1) {
            for (;;) {
                uint32_t c = 0, more = 0;
                // Fixed codes are 7, 8 or 9 bits long, and the value so far tells whether another
                // bit is due. For the letter A the first seven bits give 0x38, above 0x17, so an
                // eighth is read; with a 1 that makes 0x71, and 0x71 - 0x30 is 65.
                if (!src.code(7, c)) return false;
                int symbol;
                if (c <= 0x17) {
                    symbol = int(c) + 256;
                } else {
                    if (!src.code(1, more)) return false;
                    c = (c << 1) | more;
                    if (c >= 0x30 && c <= 0xbf)
                        symbol = int(c) - 0x30;
                    else if (c >= 0xc0 && c <= 0xc7)
                        symbol = int(c) - 0xc0 + 280;
                    else {
                        if (!src.code(1, more)) return false;
                        c = (c << 1) | more;
                        if (c < 0x190 || c > 0x1ff) return false;
                        symbol = int(c) - 0x190 + 144;
                    }
                }
                if (symbol < 256) {
                    out.push_back(uint8_t(symbol));
                    continue;
                }
                if (symbol == 256) break;
                // The 8-bit codes can also spell 286 and 287, which have no entry in the 29-entry
                // length tables.
                if (symbol > 285) return false;
                uint32_t extra = 0, dcode = 0, dextra = 0;
                if (!src.bits(lengthExtra[symbol - 257], extra) || !src.code(5, dcode) || dcode > 29)
                    return false;
                const int length = lengthBase[symbol - 257] + int(extra);
                // From code 4 on, each pair of distance codes has one extra bit more than the pair
                // before. Code 10 has 10 / 2 - 1 = 4 of them on a base of 33, so it covers the
                // distances 33 to 48.
                const int dbits = dcode < 4 ? 0 : int(dcode / 2) - 1;
                if (!src.bits(dbits, dextra)) return false;
                const size_t distance = size_t(distBase[dcode]) + dextra;
                // A reference may not reach back before the first output byte; this also keeps the
                // index in the copy below from wrapping.
                if (distance > out.size()) return false;
                // Copying byte by byte matters because the source may overlap what is being
                // written: distance 1 with length 5 repeats the last byte five times. The output
                // grows with each step, so the same expression moves on by one.
                for (int k = 0; k < length; ++k)
                    out.push_back(out[out.size() - distance]);
            }
        } else {
            return false;
        }
        if (final) break;
    }
    // The checksum is stored with its high byte first and covers the whole output, so bytes
    // already in the vector at the call would make it fail.
    const size_t n = in.size();
    const uint32_t adler =
        (uint32_t(in[n - 4]) << 24) | (uint32_t(in[n - 3]) << 16) | (uint32_t(in[n - 2]) << 8) | in[n - 1];
    return adler == assetgen::adler32(out.data(), out.size());
}

// A picture as palette indices. at() checks no bounds: x and y must lie inside the picture, while
// readPalettePng has made sure that the stored indices fit the palette.
struct PaletteImage {
    int width = 0;
    int height = 0;
    std::vector<assetgen::Rgba> palette;
    std::vector<uint8_t> pixels;  // indices, rows from the top
    assetgen::Rgba at(int x, int y) const { return palette[pixels[size_t(y) * size_t(width) + size_t(x)]]; }
};

// Reads an 8-bit palette PNG (filters None, Sub and Up); every chunk's CRC is checked. False otherwise.
inline bool readPalettePng(const std::string& file, PaletteImage& image) {
    const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (file.size() < 8 || file.compare(0, 8, std::string(sig, sig + 8)) != 0) return false;
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(file[at])) << 24) | (uint32_t(uint8_t(file[at + 1])) << 16) |
               (uint32_t(uint8_t(file[at + 2])) << 8) | uint8_t(file[at + 3]);
    };
    std::vector<uint8_t> idat;
    bool ended = false;
    // A chunk takes 12 bytes besides its data: length, type and checksum, four each. Chunks of
    // other types are passed over once their checksum holds.
    for (size_t at = 8; at + 12 <= file.size() && !ended;) {
        const uint32_t len = be32(at);
        if (at + 12 + len > file.size()) return false;
        const std::string type = file.substr(at + 4, 4);
        const uint8_t* body = reinterpret_cast<const uint8_t*>(file.data()) + at + 8;
        // The checksum covers the type as well as the data, hence the start four bytes before the
        // body; the length field is left out.
        if (assetgen::crc32(body - 4, len + 4) != be32(at + 8 + len)) return false;
        if (type == "IHDR") {
            image.width = int(be32(at + 8));
            image.height = int(be32(at + 12));
            // Bit depth 8, colour type 3 (palette) and no interlacing; the row arithmetic below
            // depends on one byte per pixel in plain row order.
            if (body[8] != 8 || body[9] != 3 || body[12] != 0) return false;
        } else if (type == "PLTE") {
            for (uint32_t k = 0; k + 2 < len; k += 3)
                image.palette.push_back({body[k], body[k + 1], body[k + 2], 255});
        } else if (type == "tRNS") {
            // Transparency may list fewer entries than the palette, and the rest keep the 255 set
            // above. The palette has to come first, or there is nothing to change.
            for (uint32_t k = 0; k < len && k < image.palette.size(); ++k)
                image.palette[k].a = body[k];
        } else if (type == "IDAT") {
            // One zlib stream may be cut over several of these chunks, so the pieces are joined
            // before inflating.
            idat.insert(idat.end(), body, body + len);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + len;
    }
    std::vector<uint8_t> raw;
    if (!ended || image.width <= 0 || image.height <= 0 || !inflateZlib(idat, raw)) return false;
    // Each row starts with a filter byte: a 4 x 3 picture inflates to 5 * 3 = 15 bytes.
    const size_t stride = size_t(image.width) + 1;
    if (raw.size() != stride * size_t(image.height)) return false;
    image.pixels.assign(size_t(image.width) * size_t(image.height), 0);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t filter = raw[size_t(y) * stride];
        for (int x = 0; x < image.width; ++x) {
            uint8_t v = raw[size_t(y) * stride + 1 + size_t(x)];
            // The neighbours are taken from the decoded pixels, not the raw bytes, and count as 0
            // outside the picture. Sums wrap at 256: a raw 10 beside a 250 gives 4.
            const uint8_t left = x > 0 ? image.pixels[size_t(y) * size_t(image.width) + size_t(x) - 1] : 0;
            const uint8_t up = y > 0 ? image.pixels[size_t(y - 1) * size_t(image.width) + size_t(x)] : 0;
            if (filter == 1)
                v = uint8_t(v + left);
            else if (filter == 2)
                v = uint8_t(v + up);
            else if (filter != 0)
                return false;
            image.pixels[size_t(y) * size_t(image.width) + size_t(x)] = v;
        }
    }
    for (uint8_t p : image.pixels)
        if (p >= image.palette.size()) return false;
    return true;
}

// Reads a baseline JPEG of three unsubsampled components whose blocks code only a DC coefficient (every AC
// run is a lone end of block), into one colour per 8 x 8 block. False for anything else.
inline bool readFlatBlockJpeg(const std::string& file, int& width, int& height,
                              std::vector<assetgen::Rgba>& blocks) {
    const uint8_t* d = reinterpret_cast<const uint8_t*>(file.data());
    const size_t n = file.size();
    if (n < 4 || d[0] != 0xff || d[1] != 0xd8) return false;
    int quant[4] = {0, 0, 0, 0};
    // The length belongs in the key because the codes 00 and 000 have the same value but are
    // different codes.
    struct Table {
        std::map<std::pair<int, int>, int> codes;  // (length, code) -> symbol
    };
    Table tables[2][4];
    int compTable[3][2] = {{0, 0}, {0, 0}, {0, 0}};
    int compQuant[3] = {0, 0, 0};
    size_t at = 2;
    width = height = 0;
    while (at + 4 <= n) {
        if (d[at] != 0xff) return false;
        const uint8_t marker = d[at + 1];
        // The length counts its own two bytes but not the marker, so the body has len - 2 bytes
        // and the next segment starts 2 + len further on.
        const size_t len = (size_t(d[at + 2]) << 8) | d[at + 3];
        const uint8_t* body = d + at + 4;
        if (at + 2 + len > n) return false;
        if (marker == 0xdb) {
            for (size_t k = 0; k + 65 <= len - 2; k += 65) {
                for (int z = 1; z < 64; ++z)
                    if (body[k + 1 + size_t(z)] != body[k + 1]) return false;  // flat tables only
                quant[body[k] & 3] = body[k + 1];
            }
        } else if (marker == 0xc0) {
            height = (body[1] << 8) | body[2];
            width = (body[3] << 8) | body[4];
            if (body[5] != 3) return false;
            for (int c = 0; c < 3; ++c) {
                // 0x11 means no subsampling, so the scan holds one block of each component in turn
                // for every 8 x 8 square.
                if (body[6 + 3 * c + 1] != 0x11) return false;
                compQuant[c] = body[6 + 3 * c + 2] & 3;
            }
        } else if (marker == 0xc4) {
            size_t k = 0;
            while (k < len - 2) {
                // The first index is 0 for DC tables and 1 for AC tables. Sixteen counts follow,
                // one per code length, and the symbols start at offset 17.
                Table& t = tables[body[k] >> 4 & 1][body[k] & 3];
                int code = 0, v = 17;
                for (int length = 1; length <= 16; ++length) {
                    // Codes count up within a length and double on to the next: two codes of
                    // length 2 are 00 and 01, and the first of length 3 is then 100. At the end v
                    // is the size of this table, which leads to the next one in the segment.
                    for (int i = 0; i < body[k + size_t(length)]; ++i)
                        t.codes[{length, code++}] = body[k + size_t(v++)];
                    code <<= 1;
                }
                k += size_t(v);
            }
        } else if (marker == 0xda) {
            for (int c = 0; c < 3; ++c) {
                compTable[c][0] = body[2 + 2 * c] >> 4;
                compTable[c][1] = body[2 + 2 * c] & 15;
            }
            // What follows the scan header is entropy data, not segments, so the walk stops here
            // with at on its first byte.
            at += 2 + len;
            break;
        } else if (marker == 0xc1 || marker == 0xc2 || marker == 0xd9) {
            return false;
        }
        at += 2 + len;
    }
    // The size is still 0 if no baseline frame header came by. Whole multiples of 8 let the blocks
    // tile the picture without padding.
    if (width <= 0 || height <= 0 || width % 8 || height % 8) return false;
    // Entropy data up to the end-of-image marker, with the stuffed zero bytes taken out.
    std::vector<uint8_t> scan;
    for (; at + 1 < n; ++at) {
        if (d[at] == 0xff) {
            if (d[at + 1] == 0x00) {
                scan.push_back(0xff);
                ++at;
                continue;
            }
            if (d[at + 1] == 0xd9) break;
            return false;
        }
        scan.push_back(d[at]);
    }
    size_t bitPos = 0;
    auto bit = [&](int& out) {
        if (bitPos / 8 >= scan.size()) return false;
        out = (scan[bitPos / 8] >> (7 - bitPos % 8)) & 1;
        ++bitPos;
        return true;
    };
    auto symbol = [&](const Table& t, int& out) {
        int code = 0;
        for (int length = 1; length <= 16; ++length) {
            int b = 0;
            if (!bit(b)) return false;
            code = (code << 1) | b;
            auto it = t.codes.find({length, code});
            if (it != t.codes.end()) {
                out = it->second;
                return true;
            }
        }
        return false;
    };
    int dc[3] = {0, 0, 0};
    blocks.clear();
    for (int b = 0; b < (width / 8) * (height / 8); ++b) {
        double sample[3];
        for (int c = 0; c < 3; ++c) {
            int category = 0, eob = 0;
            // The DC symbol tells how many bits of difference follow.
            if (!symbol(tables[0][compTable[c][0]], category) || category > 11) return false;
            int extra = 0;
            for (int k = 0; k < category; ++k) {
                int bb = 0;
                if (!bit(bb)) return false;
                extra = (extra << 1) | bb;
            }
            // A leading 0 bit marks a negative difference. In category 3 the bits 101 give 5,
            // while 010 is 2, below 4, and gives 2 - 8 + 1 = -5.
            const int diff = category == 0                    ? 0
                             : extra >= (1 << (category - 1)) ? extra
                                                              : extra - (1 << category) + 1;
            // Each component codes its change from its own previous block, so the sums must carry
            // over from block to block.
            dc[c] += diff;
            if (!symbol(tables[1][compTable[c][1]], eob) || eob != 0) return false;
            // A lone DC coefficient gives a flat block at an eighth of its dequantized value,
            // around the middle level 128: a sum of 10 with quantizer 8 gives 138.
            sample[c] = dc[c] * quant[compQuant[c]] / 8.0 + 128;
        }
        auto clamp = [](double v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v + 0.5); };
        const double y = sample[0], cb = sample[1] - 128, cr = sample[2] - 128;
        // Blocks come out row by row, so the one at column bx and row by is blocks[by * (width /
        // 8) + bx].
        blocks.push_back(
            {clamp(y + 1.402 * cr), clamp(y - 0.344136 * cb - 0.714136 * cr), clamp(y + 1.772 * cb), 255});
    }
    return true;
}

}  // namespace assettest
