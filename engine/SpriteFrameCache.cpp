/*
 * Turns atlas property lists into named sprite frames and keeps them for lookup. A load resolves
 * the path, parses the whole list into plain ParsedFrame records, finds the texture and checks
 * each rectangle against it. It creates frames and touches the maps after that, so a refused atlas
 * leaves this cache as it was. Three maps must agree: names to frames, names to the atlas that
 * added them, and atlases to their names. Removing a single name goes through erase(), which
 * updates them together and then releases the cache's reference.
 */
#include "engine/SpriteFrameCache.h"

#include <cmath>
#include <memory>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"

namespace eng {
namespace {

// Built on first use and returned by reference, so getInstance() can fill the pointer and
// resetInstance() can empty it. After a reset the next getInstance() starts with an empty cache.
std::unique_ptr<SpriteFrameCache>& slot() {
    static std::unique_ptr<SpriteFrameCache> instance;
    return instance;
}

// The slash is kept so that a file name can be appended directly: "ui/menu.plist" gives "ui/",
// while a bare "menu.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A dot before the last slash belongs to a directory, so "ui.v2/menu" becomes "ui.v2/menu.png" and
// not "ui.png", while "ui/menu.plist" becomes "ui/menu.png".
std::string withExtension(const std::string& path, const std::string& ext) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
    return path.substr(0, dot) + ext;
}

// Holds one atlas entry as plain values before its texture is known. It owns no references, so
// dropping a half-read list needs no cleanup.
struct ParsedFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

// Reads one optional string entry with `parse`; absent keeps `out`, present but unreadable is an error.
template <typename T, typename Parse>
bool optionalString(const PlistValue& dict, const char* key, T& out, Parse parse, std::string& error) {
    const PlistValue* v = dict.find(key);
    if (v == nullptr) return true;
    if (v->type != PlistValue::Type::String || !parse(v->text, out)) {
        error = std::string("bad \"") + key + "\"";
        return false;
    }
    return true;
}

bool optionalBool(const PlistValue& dict, const char* key, bool& out, std::string& error) {
    const PlistValue* v = dict.find(key);
    if (v == nullptr) return true;
    if (v->type != PlistValue::Type::Bool) {
        error = std::string("bad \"") + key + "\"";
        return false;
    }
    out = v->boolean;
    return true;
}

// An absent optional key leaves `out` at the caller's value. An absent required key is reported as
// "missing", and a present value that asNumber() rejects is reported as "bad" whether required or
// not.
bool number(const PlistValue& dict, const char* key, float& out, bool required, std::string& error) {
    const PlistValue* v = dict.find(key);
    double d = 0;
    if (v == nullptr && !required) return true;
    if (v == nullptr || !v->asNumber(d)) {
        error = std::string(v == nullptr ? "missing \"" : "bad \"") + key + "\"";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// Reads one frame by the key names of its format: 0 has a separate number for each coordinate, 1
// and 2 use strings such as "frame", and 3 has its own set of string keys. On failure `error` says
// why and `f` may be partly filled, so the caller must discard it.
bool parseFrame(const PlistValue& dict, int format, ParsedFrame& f, std::string& error) {
    if (!dict.isDict()) {
        error = "not a dict";
        return false;
    }
    bool haveSource = false;
    if (format == 0) {
        float x = 0, y = 0, w = 0, h = 0;
        if (!number(dict, "x", x, true, error) || !number(dict, "y", y, true, error) ||
            !number(dict, "width", w, true, error) || !number(dict, "height", h, true, error) ||
            !number(dict, "offsetX", f.offset.x, false, error) ||
            !number(dict, "offsetY", f.offset.y, false, error)) {
            return false;
        }
        f.rect = Rect(x, y, w, h);
        float ow = 0, oh = 0;
        if (!number(dict, "originalWidth", ow, false, error) ||
            !number(dict, "originalHeight", oh, false, error)) {
            return false;
        }
        // Old tools wrote the original height negative (a flipped y axis); only the magnitude counts.
        if (dict.find("originalWidth") != nullptr && dict.find("originalHeight") != nullptr) {
            // Needs both keys: 64 and -32 give 64 x 32. With just one of them present the pair is
            // ignored and the frame's own size is used below.
            f.originalSize = Size(std::fabs(ow), std::fabs(oh));
            haveSource = true;
        }
    } else {
        const bool v3 = format == 3;
        const char* rectKey = v3 ? "textureRect" : "frame";
        const PlistValue* rect = dict.find(rectKey);
        if (rect == nullptr || rect->type != PlistValue::Type::String ||
            !parsePlistRect(rect->text, f.rect)) {
            error = std::string(rect == nullptr ? "missing \"" : "bad \"") + rectKey + "\"";
            return false;
        }
        if (!optionalString(dict, v3 ? "spriteOffset" : "offset", f.offset, parsePlistPoint, error))
            return false;
        // Format 1 skips the rotation flag, so its frames stay upright even if the key is present.
        if (format >= 2 && !optionalBool(dict, v3 ? "textureRotated" : "rotated", f.rotated, error))
            return false;
        const char* sourceKey = v3 ? "spriteSourceSize" : "sourceSize";
        // Presence is noted apart from the value, so an explicit size of zero is not taken for an
        // absent one.
        haveSource = dict.find(sourceKey) != nullptr;
        if (!optionalString(dict, sourceKey, f.originalSize, parsePlistSize, error)) return false;
        if (v3) {
            if (const PlistValue* aliases = dict.find("aliases")) {
                if (aliases->type != PlistValue::Type::Array) {
                    error = "bad \"aliases\"";
                    return false;
                }
                for (const PlistValue& a : aliases->array) {
                    if (a.type != PlistValue::Type::String) {
                        error = "bad \"aliases\"";
                        return false;
                    }
                    f.aliases.push_back(a.text);
                }
            }
        }
    }
    // Without a source size the frame counts as untrimmed: a 30 x 50 rectangle gets an original
    // size of 30 x 50.
    if (!haveSource) f.originalSize = f.rect.size;
    // A negative width would move the right edge to the left and could slip past the later texture
    // bounds test, so it is refused here.
    if (f.rect.size.width < 0 || f.rect.size.height < 0 || f.originalSize.width < 0 ||
        f.originalSize.height < 0) {
        error = "negative size";
        return false;
    }
    return true;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!slot()) slot().reset(new SpriteFrameCache());
    return slot().get();
}

void SpriteFrameCache::resetInstance() {
    slot().reset();
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

// Spellings that resolve to the same full path share one key. A name that cannot be resolved is
// used as it stands, so an atlas loaded by full path can still be found by that path.
std::string SpriteFrameCache::atlasKey(const std::string& plist) const {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    return path.empty() ? plist : path;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, "");
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(plist);
    if (path.empty()) {
        log("SpriteFrameCache: atlas not found: %s", plist.c_str());
        return false;
    }
    // Checked before anything is parsed, so a second call with a different `textureFile` also
    // returns true and keeps the first texture.
    if (atlases_.count(path) != 0) return true;

    PlistValue root;
    std::string error;
    if (!parsePlist(files->getStringFromFile(path), root, error) || !root.isDict()) {
        log("SpriteFrameCache: %s is not a property list (%s); no frames loaded", path.c_str(),
            error.empty() ? "top level is not a dict" : error.c_str());
        return false;
    }
    auto refuse = [&path](const std::string& why) {
        log("SpriteFrameCache: malformed atlas %s: %s; no frames loaded", path.c_str(), why.c_str());
        return false;
    };

    // A list without metadata, or without a format entry in it, is read as format 0.
    int format = 0;
    std::string textureName = textureFile;
    if (const PlistValue* meta = root.find("metadata")) {
        if (!meta->isDict()) return refuse("\"metadata\" is not a dict");
        if (const PlistValue* f = meta->find("format")) {
            if (f->type != PlistValue::Type::Integer) return refuse("bad \"format\"");
            format = static_cast<int>(f->integer);
        }
        // A texture passed by the caller wins, and the names in the metadata are then not even
        // checked.
        if (textureName.empty()) {
            const PlistValue* t = meta->find("textureFileName");
            if (t == nullptr) t = meta->find("realTextureFileName");
            if (t != nullptr) {
                if (t->type != PlistValue::Type::String || t->text.empty())
                    return refuse("bad \"textureFileName\"");
                textureName = t->text;
            }
        }
    }
    if (format < 0 || format > 3) return refuse("unsupported format " + std::to_string(format));

    const PlistValue* framesDict = root.find("frames");
    if (framesDict == nullptr || !framesDict->isDict()) return refuse("no \"frames\" dict");

    std::vector<ParsedFrame> parsed;
    // Parsing fills a local list, so the first bad entry can refuse the atlas while the cache is
    // still untouched.
    for (const auto& entry : framesDict->dict) {
        ParsedFrame f;
        f.name = entry.first;
        if (f.name.empty()) return refuse("a frame without a name");
        if (!parseFrame(entry.second, format, f, error)) return refuse("frame \"" + f.name + "\": " + error);
        parsed.push_back(std::move(f));
    }

    // The texture: named in the metadata (next to the atlas first), else the atlas's own name as ".png".
    if (textureName.empty()) textureName = withExtension(plist, ".png");
    std::string texturePath;
    // An absolute name skips the search beside the atlas. A name derived from "ui/menu.plist"
    // already contains "ui/", so this first try repeats the directory and the plain lookup below
    // is the one meant to find it.
    if (textureName.front() != '/') texturePath = files->fullPathForFilename(directoryOf(path) + textureName);
    if (texturePath.empty()) texturePath = files->fullPathForFilename(textureName);
    if (texturePath.empty()) return refuse("texture " + textureName + " not found");
    // The pointer is borrowed from the texture cache. A refusal further down leaves the texture
    // cached there.
    Texture* texture = TextureCache::getInstance()->addImage(texturePath);
    if (texture == nullptr) return refuse("texture " + textureName + " cannot be read");

    const float texW = static_cast<float>(texture->getPixelsWide());
    const float texH = static_cast<float>(texture->getPixelsHigh());
    for (const ParsedFrame& f : parsed) {
        // A rotated frame lies on its side in the texture.
        const float w = f.rotated ? f.rect.size.height : f.rect.size.width;
        // For example, a rotated 30 x 50 frame at x 100 covers 50 pixels across and ends at 150. A
        // texture 140 wide is refused, although the upright frame would end at 130 and fit.
        const float h = f.rotated ? f.rect.size.width : f.rect.size.height;
        if (f.rect.origin.x < 0 || f.rect.origin.y < 0 || f.rect.origin.x + w > texW ||
            f.rect.origin.y + h > texH) {
            return refuse("frame \"" + f.name + "\" lies outside its texture " + textureName);
        }
    }

    // The checks are over, so the maps may change from here on.
    std::set<std::string>& added = atlases_[path];
    for (const ParsedFrame& f : parsed) {
        // Not autoreleased: the cache takes the born reference, so the frame does not wait for a pool drain.
        SpriteFrame* frame = new SpriteFrame(texture, f.rect, f.rotated, f.offset, f.originalSize);
        frame->setName(f.name);
        std::vector<std::string> names = f.aliases;
        names.insert(names.begin(), f.name);
        for (const std::string& name : names) {
            if (frames_.count(name) != 0) continue;  // an earlier frame of that name stays
            frame->retain();
            frames_[name] = frame;
            atlasOf_[name] = path;
            added.insert(name);
        }
        // Gives up the born reference, leaving one for each stored name: with two aliases the
        // count goes from 1 to 4 and back to 3. A frame whose names were all taken is left with
        // none.
        frame->release();
    }
    // No atlas stays listed with an empty set, the same rule that erase() keeps. If its names were
    // all taken, the call still returns true but the atlas counts as not loaded.
    if (added.empty()) atlases_.erase(path);
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return atlases_.count(atlasKey(plist)) != 0;
}

// The pointer is borrowed: no reference is added for the caller.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame == nullptr) return;
    frame->retain();  // before releasing a frame it may replace: it can be the same one
    auto it = frames_.find(name);
    // Going through erase() also cuts the name's tie to its atlas, so unloading that atlas later
    // leaves the new frame in place.
    if (it != frames_.end()) erase(it);
    // A frame that already has a name keeps it, so getName() can differ from the key it is stored
    // under.
    if (frame->getName().empty()) frame->setName(name);
    frames_[name] = frame;
}

// Needs a valid iterator into frames_. The name is read through it while the two atlas maps are
// updated, so the frames_ entry has to go after them.
void SpriteFrameCache::erase(std::map<std::string, SpriteFrame*>::iterator it) {
    auto owner = atlasOf_.find(it->first);
    if (owner != atlasOf_.end()) {
        auto atlas = atlases_.find(owner->second);
        if (atlas != atlases_.end()) {
            atlas->second.erase(it->first);
            // With its last frame gone the atlas counts as unloaded, so loading it again brings the frames
            // back.
            if (atlas->second.empty()) atlases_.erase(atlas);
        }
        atlasOf_.erase(owner);
    }
    // The pointer is saved before its entry goes, and the release comes last, when the maps agree
    // again.
    SpriteFrame* frame = it->second;
    frames_.erase(it);
    frame->release();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it != frames_.end()) erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto atlas = atlases_.find(atlasKey(plist));
    if (atlas == atlases_.end()) return;
    // A copy, because the atlas entry is erased before the names are walked. With that entry gone,
    // erase() has no set to update and just drops each name and frame.
    const std::set<std::string> names = atlas->second;
    atlases_.erase(atlas);
    for (const std::string& name : names)
        removeSpriteFrameByName(name);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // Taken before erase(), which invalidates `it` but no other iterator of the map.
        auto next = std::next(it);
        if (it->second->getReferenceCount() == 1 && atlasOf_.count(it->first) == 0) erase(it);
        it = next;
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    // The frames are moved out and the maps emptied before the first release, so code run by a
    // frame's destruction finds an empty cache and no entries for released frames.
    auto frames = std::move(frames_);
    frames_.clear();
    atlasOf_.clear();
    atlases_.clear();
    for (auto& entry : frames)
        entry.second->release();
}

}  // namespace eng
