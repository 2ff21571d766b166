#include "Jpeg.h"

#include <cmath>
#include <stdexcept>

namespace assetgen {
namespace {

// The DC code of the standard luminance table (ITU T.81, K.3): code lengths per category 0 to 11.
constexpr uint8_t kDcBits[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
// The AC table holds a single code, end of block, one bit long.
constexpr uint8_t kAcBits[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// Every coefficient is divided by 8, so a DC value d gives the sample d + 128.
constexpr uint8_t kQuant = 8;

struct Code {
    uint16_t bits = 0;
    int length = 0;
};

// Canonical Huffman codes of the symbols 0, 1, 2, ... in the order the counts list them.
std::vector<Code> canonicalCodes(const uint8_t (&counts)[16]) {
    std::vector<Code> codes;
    uint16_t code = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < counts[length - 1]; ++i)
            codes.push_back({code++, length});
        code = uint16_t(code << 1);
    }
    return codes;
}

class EntropyWriter {
  public:
    void put(uint32_t value, int length) {
        for (int i = length - 1; i >= 0; --i) {
            current_ = uint8_t((current_ << 1) | ((value >> i) & 1u));
            if (++used_ == 8) flushByte();
        }
    }
    // Pads the last byte with one bits, as the standard asks.
    std::vector<uint8_t> finish() {
        while (used_ != 0)
            put(1, 1);
        return std::move(out_);
    }

  private:
    void flushByte() {
        out_.push_back(current_);
        if (current_ == 0xff) out_.push_back(0x00);  // byte stuffing
        current_ = 0;
        used_ = 0;
    }
    std::vector<uint8_t> out_;
    uint8_t current_ = 0;
    int used_ = 0;
};

void putBe16(std::vector<uint8_t>& out, int v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void segment(std::vector<uint8_t>& out, uint8_t marker, const std::vector<uint8_t>& body) {
    out.push_back(0xff);
    out.push_back(marker);
    putBe16(out, int(body.size()) + 2);
    out.insert(out.end(), body.begin(), body.end());
}

std::vector<uint8_t> huffmanTable(uint8_t classAndId, const uint8_t (&counts)[16], int symbols) {
    std::vector<uint8_t> body = {classAndId};
    body.insert(body.end(), counts, counts + 16);
    for (int s = 0; s < symbols; ++s)
        body.push_back(uint8_t(s));
    return body;
}

int clampSample(double v) {
    return int(std::lround(std::fmin(255.0, std::fmax(0.0, v))));
}

}  // namespace

std::vector<uint8_t> encodeFlatBlockJpeg(int width, int height,
                                         const std::function<Rgba(int, int)>& blockColour) {
    if (width <= 0 || height <= 0 || width % 8 != 0 || height % 8 != 0 || width > 65535 || height > 65535)
        throw std::invalid_argument("a flat-block JPEG needs sides that are positive multiples of 8");

    std::vector<uint8_t> out = {0xff, 0xd8};
    segment(out, 0xe0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
    std::vector<uint8_t> dqt = {0x00};
    dqt.insert(dqt.end(), 64, kQuant);
    segment(out, 0xdb, dqt);

    std::vector<uint8_t> sof = {8};
    putBe16(sof, height);
    putBe16(sof, width);
    sof.insert(sof.end(), {3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0});
    segment(out, 0xc0, sof);
    segment(out, 0xc4, huffmanTable(0x00, kDcBits, 12));
    segment(out, 0xc4, huffmanTable(0x10, kAcBits, 1));
    segment(out, 0xda, {3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0});

    const std::vector<Code> dc = canonicalCodes(kDcBits);
    const Code eob = canonicalCodes(kAcBits)[0];
    EntropyWriter w;
    int previous[3] = {0, 0, 0};
    for (int by = 0; by < height / 8; ++by) {
        for (int bx = 0; bx < width / 8; ++bx) {
            const Rgba c = blockColour(bx, by);
            const double r = c.r, g = c.g, b = c.b;
            const int samples[3] = {clampSample(0.299 * r + 0.587 * g + 0.114 * b),
                                    clampSample(128 - 0.168736 * r - 0.331264 * g + 0.5 * b),
                                    clampSample(128 + 0.5 * r - 0.418688 * g - 0.081312 * b)};
            for (int k = 0; k < 3; ++k) {
                // A flat block of sample s has the DC coefficient 8 (s - 128), stored divided by kQuant.
                const int value = (samples[k] - 128) * 8 / kQuant;
                const int diff = value - previous[k];
                previous[k] = value;
                int magnitude = diff < 0 ? -diff : diff;
                int category = 0;
                while (magnitude > 0) {
                    ++category;
                    magnitude >>= 1;
                }
                w.put(dc[size_t(category)].bits, dc[size_t(category)].length);
                if (category > 0) {
                    // Negative differences are sent as their one's complement in `category` bits.
                    const int extra = diff < 0 ? diff + (1 << category) - 1 : diff;
                    w.put(uint32_t(extra), category);
                }
                w.put(eob.bits, eob.length);
            }
        }
    }
    const std::vector<uint8_t> scan = w.finish();
    out.insert(out.end(), scan.begin(), scan.end());
    out.push_back(0xff);
    out.push_back(0xd9);
    return out;
}

}  // namespace assetgen
