// The sprite-frame cache: frames by name, loaded from ".plist" atlas files (XML property lists, formats 0 to
// 3) or added by hand. It holds one reference to each frame; a frame it hands out stays valid while the
// caller retains it, even after removal from the cache.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/SpriteFrame.h"

namespace eng {

class SpriteFrameCache {
  public:
    static SpriteFrameCache* getInstance();
    // Releases every frame the cache holds and drops the instance.
    static void resetInstance();

    // Loads every frame of the atlas with the texture its metadata names (textureFileName, looked up next to
    // the plist first), or with `textureFile` when given. All or nothing: a malformed plist, a frame outside
    // its texture, or a missing/bad texture gives a log line and loads no frame. A frame name already in the
    // cache keeps its current frame. Loading an atlas that is already loaded does nothing. True when loaded.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    // nullptr when there is no such frame (no log: callers log what the miss means to them).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // Retains `frame` under `name`, replacing any frame of that name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // Removing the last remaining frame of an atlas also marks the atlas as not loaded.
    void removeSpriteFrameByName(const std::string& name);
    // Removes the frames that loading this atlas added (those still in the cache).
    void removeSpriteFramesFromFile(const std::string& plist);
    // Removes frames that nothing but the cache holds and that did not come from an atlas: atlas frames stay
    // until their atlas or the frame is removed by name.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

    size_t getSpriteFrameCount() const { return frames_.size(); }

    ~SpriteFrameCache();

  private:
    SpriteFrameCache() = default;
    std::string atlasKey(const std::string& plist) const;
    void erase(std::map<std::string, SpriteFrame*>::iterator it);

    std::map<std::string, SpriteFrame*> frames_;            // name -> frame, one reference each
    std::map<std::string, std::string> atlasOf_;            // frame name -> atlas key, for atlas frames
    std::map<std::string, std::set<std::string>> atlases_;  // atlas key -> names it added
};

}  // namespace eng
