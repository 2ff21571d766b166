/*
 * Finds the pixel size of an image from its header bytes and keeps one shared texture object for
 * each file. addImage() resolves the name to a full path, returns the cached texture if there is
 * one, and otherwise reads the file and passes its bytes to readImageHeader(), which tries PNG and
 * then JPEG. The cache keeps the reference a new texture is born with and hands out borrowed
 * pointers, so callers must retain what they keep. The removal methods drop that one reference,
 * and a texture retained elsewhere outlives its entry.
 */
#include "engine/Texture.h"

#include <memory>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace eng {
namespace {

// Big-endian: 00 00 01 00 gives 256. The casts come before the shifts because a byte of 0x80 or
// more shifted by 24 would overflow a signed int.
uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint32_t be16(const uint8_t* p) {
    return (uint32_t(p[0]) << 8) | uint32_t(p[1]);
}

// The 24 bytes needed are 8 of signature, 4 of length, 4 of type and 4 each for width and height.
// `out` is written after the last check, so a failure leaves it unchanged and the JPEG attempt
// starts clean.
bool readPng(const uint8_t* data, size_t size, ImageHeader& out) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    // Signature, then the IHDR chunk: length 13, type, width, height.
    if (size < 24) return false;
    for (int i = 0; i < 8; ++i) {
        if (data[i] != kSignature[i]) return false;
    }
    if (be32(data + 8) != 13 || data[12] != 'I' || data[13] != 'H' || data[14] != 'D' || data[15] != 'R') {
        return false;
    }
    const uint32_t w = be32(data + 16);
    const uint32_t h = be32(data + 20);
    // The format caps both at 2^31 - 1.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
    out.format = ImageHeader::Format::PNG;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    return true;
}

// The excluded markers do not introduce a frame header, so reading a size from their segments
// would give meaningless numbers.
bool isStartOfFrame(uint8_t marker) {
    // SOF0..SOF15, except DHT (C4), JPG (C8) and DAC (CC) which share the range.
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Walks from marker to marker, skipping whole segments by their length until a frame header turns
// up. Bytes that do not start with 0xff where a marker is due end the search.
bool readJpeg(const uint8_t* data, size_t size, ImageHeader& out) {
    if (size < 4 || data[0] != 0xff || data[1] != 0xd8) return false;
    size_t pos = 2;
    while (pos < size) {
        if (data[pos] != 0xff) return false;
        // Any number of 0xff fill bytes may precede a marker.
        while (pos < size && data[pos] == 0xff)
            ++pos;
        if (pos >= size) return false;
        const uint8_t marker = data[pos++];
        // Markers without a length: TEM, RSTn, a stray SOI.
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) continue;
        // End of image, or entropy-coded data before any frame header: no size to be had.
        if (marker == 0xd9 || marker == 0xda || marker == 0x00) return false;
        if (size - pos < 2) return false;
        const size_t length = be16(data + pos);
        // The length counts its own two bytes, so less than 2 is invalid and would keep the walk
        // from advancing properly. Comparing with `size - pos` avoids a sum that could run past
        // the end.
        if (length < 2 || length > size - pos) return false;
        if (isStartOfFrame(marker)) {
            // Precision (1), height (2), width (2), components (1)...
            if (length < 8) return false;
            // `pos` is still at the length field: 2 bytes of length and 1 of precision put the
            // height at +3 and the width at +5.
            const uint32_t h = be16(data + pos + 3);
            const uint32_t w = be16(data + pos + 5);
            if (w == 0 || h == 0) return false;  // a height defined later by DNL is not supported
            out.format = ImageHeader::Format::JPEG;
            out.width = static_cast<int>(w);
            out.height = static_cast<int>(h);
            return true;
        }
        // With the length field at 4 and a length of 16, the next marker is expected at 20.
        pos += length;
    }
    return false;
}

std::unique_ptr<TextureCache>& slot() {
    static std::unique_ptr<TextureCache> instance;
    return instance;
}

}  // namespace

bool readImageHeader(const uint8_t* data, size_t size, ImageHeader& out) {
    // An empty file can arrive as a null pointer, since data() of an empty vector may be null.
    if (data == nullptr) return false;
    return readPng(data, size, out) || readJpeg(data, size, out);
}

// Zero sizes are accepted here, unlike in the header reader; a negative one makes the creation
// fail.
Texture* Texture::create(const std::string& file, int pixelsWide, int pixelsHigh) {
    return finishCreate(new Texture(file, pixelsWide, pixelsHigh), pixelsWide >= 0 && pixelsHigh >= 0);
}

TextureCache* TextureCache::getInstance() {
    if (!slot()) slot().reset(new TextureCache());
    return slot().get();
}

void TextureCache::resetInstance() {
    slot().reset();
}

TextureCache::~TextureCache() {
    removeAllTextures();
}

Texture* TextureCache::addImage(const std::string& file) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("TextureCache: image not found: %s", file.c_str());
        return nullptr;
    }
    // A failed load stores nothing, so a later call for the same file tries again.
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    const std::vector<uint8_t> data = FileUtils::getInstance()->getDataFromFile(path);
    ImageHeader header;
    if (!readImageHeader(data.data(), data.size(), header)) {
        log("TextureCache: %s is not a readable PNG or JPEG image", path.c_str());
        return nullptr;
    }
    Texture* texture = new Texture(path, header.width, header.height);  // the cache keeps this reference
    textures_[path] = texture;
    return texture;
}

// The name is tried as given first, so a full path from getFile() matches without a file lookup.
// Other names are resolved and tried once more.
Texture* TextureCache::getTextureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    if (it == textures_.end()) {
        const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
        if (!path.empty()) it = textures_.find(path);
    }
    return it == textures_.end() ? nullptr : it->second;
}

// Searches by pointer, and releases just what it finds: a texture made with create() is not in the
// map, so passing it here changes nothing.
void TextureCache::removeTexture(Texture* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            textures_.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& file) {
    if (Texture* texture = getTextureForKey(file)) removeTexture(texture);
}

// Frames retain their textures, so unused frames have to leave the sprite-frame cache first for
// their textures to be freed here.
void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // One reference is the cache's own; anything more is a frame, a sprite or a pending autorelease.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Empties the map before releasing, so no entry points at a texture that is already gone.
void TextureCache::removeAllTextures() {
    auto textures = std::move(textures_);
    textures_.clear();
    for (auto& entry : textures)
        entry.second->release();
}

}  // namespace eng
