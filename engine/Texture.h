// Textures (a picture file and its pixel size; headless, no pixels are decoded), the texture cache, and the
// PNG/JPEG header reader that gives the size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace eng {

struct ImageHeader {
    enum class Format { PNG, JPEG };
    Format format = Format::PNG;
    int width = 0;
    int height = 0;
};

// Reads the pixel size from the first bytes of a PNG (IHDR) or JPEG (first SOFn segment). Every read is
// bounds-checked; false for anything else, a cut-off header, or a zero size.
bool readImageHeader(const uint8_t* data, size_t size, ImageHeader& out);

class Texture : public Ref {
  public:
    // A texture not held by the cache (autoreleased); tests and frames made by hand.
    static Texture* create(const std::string& file, int pixelsWide, int pixelsHigh);

    const std::string& getFile() const { return file_; }  // the full path it was loaded from
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // One point per pixel.
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }

  private:
    friend class TextureCache;
    Texture(std::string file, int w, int h) : file_(std::move(file)), width_(w), height_(h) {}

    std::string file_;
    int width_ = 0;
    int height_ = 0;
};
using Texture2D = Texture;

// Holds one reference to every texture it loaded, keyed by full path. Frames and sprites retain the textures
// they use, so removeUnusedTextures() frees only what nobody else holds.
class TextureCache {
  public:
    static TextureCache* getInstance();
    // Releases the cache's references (textures still retained elsewhere live on) and drops the instance.
    static void resetInstance();

    // Looks the file up through FileUtils; loads and caches it on first use. nullptr + log line when the file
    // is missing or its header is not a readable PNG/JPEG.
    Texture* addImage(const std::string& file);
    Texture* getTextureForKey(const std::string& file) const;  // nullptr when not cached
    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& file);
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

    ~TextureCache();

  private:
    TextureCache() = default;
    std::map<std::string, Texture*> textures_;  // full path -> texture, one reference each
};

}  // namespace eng
