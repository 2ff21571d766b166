// The frame list (assets/src/frames.txt) and the atlases made from it: each atlas is packed into one
// placeholder texture and described by a ".plist" in the format the engine's sprite-frame cache reads
// (format 2: frame, offset, rotated, sourceSize; metadata with the texture's file name and size).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace assetgen {

struct FrameSpec {
    std::string atlas;  // base name: "dungeon0" -> dungeon0.plist and dungeon0.png
    std::string name;   // the sprite-frame name
    int width = 0;
    int height = 0;
    int line = 0;  // where it was listed
};

// Expands the brace groups of a frame name: {01..08} is a run of numbers padded to the digits of the
// first, {a,b,c} is a choice; several groups multiply, left to right. False (with a message) when a group
// is malformed.
bool expandName(const std::string& pattern, std::vector<std::string>& out, std::string& error);

// Reads the whole list. Fails on a malformed line, a name listed twice, or a size outside 1 to 4096.
bool parseFrameList(const std::string& text, std::vector<FrameSpec>& out, std::vector<std::string>& errors);

struct PlacedFrame {
    FrameSpec entry;
    int x = 0;
    int y = 0;
};

struct PackedAtlas {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<PlacedFrame> frames;
};

// Packs the frames of each atlas (in list order of the atlases' first appearance) into shelves of a
// texture at most 4096 pixels wide, both sides powers of two. Throws when an atlas does not fit 4096 x 4096.
std::vector<PackedAtlas> packAtlases(const std::vector<FrameSpec>& frames);

// The property list of an atlas and its texture (each frame a filled, outlined rectangle).
std::string atlasPlist(const PackedAtlas& atlas);
std::vector<uint8_t> atlasTexture(const PackedAtlas& atlas);

// A placeholder picture of the given size, coloured from its name (also used for the plain pictures).
std::vector<uint8_t> placeholderPng(const std::string& name, int width, int height);

}  // namespace assetgen
