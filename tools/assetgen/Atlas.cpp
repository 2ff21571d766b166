/*
 * Turns a text list of sprite frames into packed placeholder textures and the property lists that
 * describe them. parseFrameList reads the list and uses expandName to multiply one line into many
 * frames; packAtlases groups those by atlas and tries shelfPack at each width before placing them.
 * atlasPlist and atlasTexture then read the same PackedAtlas, which is what keeps the listed
 * rectangles and the drawn ones in step. placeholderPng goes straight to the drawing helpers
 * without packing. Colours come from a hash of the frame name and sorting is stable, so the same
 * list gives the same layout and colours on each run.
 */
#include "Atlas.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <stdexcept>

#include "Png.h"

namespace assetgen {
namespace {

// Also bounds a single frame: with the padding taken off, its side may be at most 4094. The error
// text in packAtlases spells the number out and has to change with it.
constexpr int kMaxSide = 4096;
constexpr int kPadding = 2;  // transparent pixels between frames, so sampling never bleeds

// Takes digits only, so signs and spaces fail, and at most six of them, so strtol cannot overflow.
// On failure `out` keeps its old value.
bool parseNumber(const std::string& s, long& out) {
    if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::strtol(s.c_str(), nullptr, 10);
    return true;
}

// The choices of one brace group's body.
bool groupChoices(const std::string& body, std::vector<std::string>& out, std::string& error) {
    // The range form is tried first, so a body with ".." in it is never split at commas:
    // "{a..b,c}" fails as a range.
    const size_t dots = body.find("..");
    if (dots != std::string::npos) {
        const std::string a = body.substr(0, dots), b = body.substr(dots + 2);
        long first = 0, last = 0;
        if (!parseNumber(a, first) || !parseNumber(b, last) || last < first) {
            error = "a range must read {first..last} with whole numbers, first not above last";
            return false;
        }
        for (long n = first; n <= last; ++n) {
            std::string digits = std::to_string(n);
            // The first number as written sets the width: {08..11} gives 08, 09, 10, 11, while
            // {8..11} gives 8, 9, 10, 11.
            if (digits.size() < a.size()) digits.insert(0, a.size() - digits.size(), '0');
            out.push_back(digits);
        }
        return true;
    }
    // Split at every comma; an empty choice ("{Off,}") is allowed.
    for (size_t start = 0;;) {
        const size_t comma = body.find(',', start);
        // The last piece has no comma after it and runs to the end of the body, so "Off," yields
        // "Off" and an empty string.
        out.push_back(body.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // A body without a comma has produced one entry by now. expandName drops its local list when
    // this fails, so the entry goes no further.
    if (out.size() < 2) {
        error = "a choice must read {a,b,...} with at least two entries";
        return false;
    }
    return true;
}

// Covers element text only. Quotes pass through unchanged, so the result must not be put into an
// attribute.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// Returns v itself when it is already a power of two, and 1 for zero: 130 gives 256, 128 stays
// 128.
int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v)
        p *= 2;
    return p;
}

// Unsigned overflow is part of the hash. Reading the bytes as unsigned char keeps names with bytes
// above 127 independent of whether char is signed.
uint32_t nameHash(const std::string& name) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    return h;
}

// A fixed palette: transparent, then pairs of a fill colour and its darker border, 60 hues.
constexpr int kHues = 60;

// drawFrame depends on the order in which colours are added: index 0 is transparent, and hue i has
// its fill at 1 + 2i and its border at 2 + 2i. That makes 121 entries, which still fit a byte
// index.
IndexedImage paletteImage(int width, int height) {
    IndexedImage image(width, height);
    image.addColour({0, 0, 0, 0});
    // 37 and 60 share no factor, so i * 37 % 60 meets each hue exactly once.
    for (int i = 0; i < kHues; ++i) {
        // Hues spread around the circle, alternating light and mid tones.
        const double h = double(i * 37 % kHues) / kHues * 6.0;
        const double light = i % 2 == 0 ? 0.85 : 0.65;
        // The usual HSV to RGB step with saturation 0.55: c goes to the strongest channel, x to
        // the second, and m lifts all three. For i = 1, h is 3.7 and light 0.65, so c = 0.3575, x
        // = 0.10725, m = 0.2925 and the fill becomes (75, 102, 166).
        const double c = 0.55 * light, x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1)), m = light - c;
        double r = 0, g = 0, b = 0;
        switch (int(h)) {
            case 0:
                r = c, g = x;
                break;
            case 1:
                r = x, g = c;
                break;
            case 2:
                g = c, b = x;
                break;
            case 3:
                g = x, b = c;
                break;
            case 4:
                r = x, b = c;
                break;
            default:
                r = c, b = x;
                break;
        }
        auto channel = [](double v) { return uint8_t(std::lround(std::fmin(1.0, v) * 255)); };
        image.addColour({channel(r + m), channel(g + m), channel(b + m), 255});
        image.addColour({channel((r + m) * 0.45), channel((g + m) * 0.45), channel((b + m) * 0.45), 255});
    }
    return image;
}

void drawFrame(IndexedImage& image, const std::string& name, int x, int y, int w, int h) {
    // The modulo is taken on the unsigned hash, so the hue is never negative. Hue 59 gives fill
    // 119 and border 120, the last palette entry.
    const int hue = int(nameHash(name) % kHues);
    const uint8_t fill = uint8_t(1 + 2 * hue), border = uint8_t(2 + 2 * hue);
    image.fill(x, y, w, h, fill);
    const int thickness = std::min(w, h) >= 16 ? 2 : 1;
    image.outline(x, y, w, h, thickness, border);
    // A diagonal mark in the upper left shows which way up the frame is.
    const int mark = std::min(w, h) / 4;
    // Each column is one pixel shorter than the one before, which makes a triangle. A 32 x 32
    // frame gets columns of 8 down to 1 pixels starting at (2, 2); a frame with a side under 4
    // gets none.
    for (int i = 0; i < mark; ++i)
        image.fill(x + thickness + i, y + thickness, 1, mark - i, border);
}

// One horizontal strip of the texture. The height is set by the first frame put on it, padding
// included, and `used` is the width taken so far from the left.
struct Shelf {
    int y = 0;
    int height = 0;
    int used = 0;
};

// Shelf packing of `frames` (tallest first) into width `w`; returns the height used, or -1 when a frame is
// wider than w.
int shelfPack(const std::vector<FrameSpec>& frames, int w, std::vector<PlacedFrame>* placed) {
    std::vector<size_t> order(frames.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Indices are sorted so that the caller's list stays as it is. Equal heights keep their list
    // order, so measuring and placing give the same layout.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return frames[a].height > frames[b].height; });
    std::vector<Shelf> shelves;
    int bottom = 0;
    for (size_t i : order) {
        const FrameSpec& f = frames[i];
        if (f.width + kPadding > w) return -1;
        Shelf* shelf = nullptr;
        for (Shelf& s : shelves) {
            // First fit. Frames come tallest first, so an open shelf is already high enough and
            // the remaining width decides.
            if (s.height >= f.height && s.used + f.width + kPadding <= w) {
                shelf = &s;
                break;
            }
        }
        if (shelf == nullptr) {
            shelves.push_back({bottom, f.height + kPadding, 0});
            bottom += f.height + kPadding;
            // Taken only after push_back, which may move the shelves in memory.
            shelf = &shelves.back();
        }
        // Half the padding goes on each side of a frame. Two 16-pixel-wide frames on a shelf land
        // at x = 1 and x = 19: two clear pixels between them and one at the texture edge.
        if (placed) placed->push_back({f, shelf->used + kPadding / 2, shelf->y + kPadding / 2});
        shelf->used += f.width + kPadding;
    }
    return bottom;
}

}  // namespace

// Expands the first group and calls itself on each result, so later groups vary fastest:
// "a{1..2}{x,y}" gives a1x, a1y, a2x, a2y. A group ends at the first '}', so groups cannot be
// nested.
bool expandName(const std::string& pattern, std::vector<std::string>& out, std::string& error) {
    const size_t open = pattern.find('{');
    if (open == std::string::npos) {
        // A stray '}' in front of a group is caught here too, once the recursion has used up every
        // '{'.
        if (pattern.find('}') != std::string::npos) {
            error = "a '}' without its '{'";
            return false;
        }
        out.push_back(pattern);
        return true;
    }
    const size_t close = pattern.find('}', open);
    if (close == std::string::npos) {
        error = "a '{' without its '}'";
        return false;
    }
    std::vector<std::string> choices;
    if (!groupChoices(pattern.substr(open + 1, close - open - 1), choices, error)) return false;
    for (const std::string& c : choices) {
        if (!expandName(pattern.substr(0, open) + c + pattern.substr(close + 1), out, error)) return false;
    }
    return true;
}

// Goes on after a bad line so that one run reports all of them; `out` still receives the good
// lines. The result looks at the whole `errors` list, so it must be empty on entry.
bool parseFrameList(const std::string& text, std::vector<FrameSpec>& out, std::vector<std::string>& errors) {
    std::stringstream in(text);
    std::string line;
    std::set<std::string> seen;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        // '#' starts a comment only as the first visible character; later in a line it belongs to
        // the frame name.
        if (first == std::string::npos || line[first] == '#') continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        std::stringstream words(line);
        std::string atlas, size;
        words >> atlas >> size;
        std::string name;
        // The name is the rest of the line with its ends trimmed, so it may contain spaces.
        std::getline(words, name);
        const size_t start = name.find_first_not_of(" \t");
        name = start == std::string::npos ? "" : name.substr(start, name.find_last_not_of(" \t") + 1 - start);
        const size_t x = size.find('x');
        long w = 0, h = 0;
        if (atlas.empty() || name.empty() || x == std::string::npos || !parseNumber(size.substr(0, x), w) ||
            !parseNumber(size.substr(x + 1), h)) {
            errors.push_back(where + "expected: <atlas> <width>x<height> <frame name>");
            continue;
        }
        if (w < 1 || h < 1 || w > kMaxSide - kPadding || h > kMaxSide - kPadding) {
            errors.push_back(where + "a frame side must be 1 to " + std::to_string(kMaxSide - kPadding));
            continue;
        }
        std::vector<std::string> names;
        std::string error;
        if (!expandName(name, names, error)) {
            errors.push_back(where + error);
            continue;
        }
        for (const std::string& n : names) {
            // The set spans all atlases, so a name is unique across the whole list. packAtlases
            // relies on that when it matches frames by name.
            if (!seen.insert(n).second) {
                errors.push_back(where + "\"" + n + "\" is listed twice");
                continue;
            }
            out.push_back({atlas, n, int(w), int(h), number});
        }
    }
    return errors.empty();
}

std::vector<PackedAtlas> packAtlases(const std::vector<FrameSpec>& frames) {
    std::vector<std::string> names;
    std::map<std::string, std::vector<FrameSpec>> byAtlas;
    for (const FrameSpec& f : frames) {
        // This must come before the line below, whose operator[] creates the entry. `names` keeps
        // the order of first appearance, which the sorted map would lose.
        if (byAtlas.count(f.atlas) == 0) names.push_back(f.atlas);
        byAtlas[f.atlas].push_back(f);
    }
    std::vector<PackedAtlas> out;
    for (const std::string& name : names) {
        const std::vector<FrameSpec>& list = byAtlas[name];
        // The smallest power-of-two texture that holds the shelves, squarer on a tie.
        int bestW = 0, bestH = 0;
        for (int w = 64; w <= kMaxSide; w *= 2) {
            // With a null list shelfPack only measures.
            const int used = shelfPack(list, w, nullptr);
            if (used < 0) continue;
            const int h = nextPowerOfTwo(used);
            if (h > kMaxSide) continue;
            const long area = long(w) * h, bestArea = long(bestW) * bestH;
            // A bestW of 0 means no width has fitted yet. At equal area 256 x 256 beats 128 x 512,
            // and between 64 x 128 and 128 x 64 the narrower one stays because it was tried first.
            if (bestW == 0 || area < bestArea ||
                (area == bestArea && std::max(w, h) < std::max(bestW, bestH))) {
                bestW = w;
                bestH = h;
            }
        }
        if (bestW == 0) throw std::runtime_error("atlas " + name + " does not fit a 4096 x 4096 texture");
        PackedAtlas atlas;
        atlas.name = name;
        atlas.width = bestW;
        atlas.height = bestH;
        std::vector<PlacedFrame> placed;
        // Same list and width as the measuring run, so this cannot return -1 and fits the chosen
        // height.
        shelfPack(list, bestW, &placed);
        // Back into list order, so the plist reads like the frame list.
        for (const FrameSpec& f : list) {
            // Matching by name gives one hit per frame only because names are unique; a duplicate
            // would be added several times.
            for (const PlacedFrame& p : placed) {
                if (p.entry.name == f.name) atlas.frames.push_back(p);
            }
        }
        out.push_back(std::move(atlas));
    }
    return out;
}

std::string atlasPlist(const PackedAtlas& atlas) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<!-- Generated by tools/assetgen from assets/src/frames.txt; edit the list, not this file. -->\n"
        "<plist version=\"1.0\">\n"
        "<dict>\n"
        "    <key>frames</key>\n"
        "    <dict>\n";
    for (const PlacedFrame& f : atlas.frames) {
        const std::string w = std::to_string(f.entry.width), h = std::to_string(f.entry.height);
        out += "        <key>" + xmlEscape(f.entry.name) + "</key>\n";
        out += "        <dict>\n";
        out += "            <key>frame</key><string>{{" + std::to_string(f.x) + "," + std::to_string(f.y) +
               "},{" + w + "," + h + "}}</string>\n";
        // Frames are stored upright and untrimmed, so the offset is zero and the colour rectangle
        // covers the whole source size.
        out += "            <key>offset</key><string>{0,0}</string>\n";
        out += "            <key>rotated</key><false/>\n";
        out += "            <key>sourceColorRect</key><string>{{0,0},{" + w + "," + h + "}}</string>\n";
        out += "            <key>sourceSize</key><string>{" + w + "," + h + "}</string>\n";
        out += "        </dict>\n";
    }
    out += "    </dict>\n";
    out += "    <key>metadata</key>\n";
    out += "    <dict>\n";
    out += "        <key>format</key><integer>2</integer>\n";
    out += "        <key>realTextureFileName</key><string>" + xmlEscape(atlas.name) + ".png</string>\n";
    out += "        <key>size</key><string>{" + std::to_string(atlas.width) + "," +
           std::to_string(atlas.height) + "}</string>\n";
    out += "        <key>textureFileName</key><string>" + xmlEscape(atlas.name) + ".png</string>\n";
    out += "    </dict>\n";
    out += "</dict>\n";
    out += "</plist>\n";
    return out;
}

std::vector<uint8_t> atlasTexture(const PackedAtlas& atlas) {
    IndexedImage image = paletteImage(atlas.width, atlas.height);
    for (const PlacedFrame& f : atlas.frames)
        drawFrame(image, f.entry.name, f.x, f.y, f.entry.width, f.entry.height);
    return image.encodePng();
}

// The frame fills the picture from corner to corner, without the padding used in an atlas.
std::vector<uint8_t> placeholderPng(const std::string& name, int width, int height) {
    IndexedImage image = paletteImage(width, height);
    drawFrame(image, name, 0, 0, width, height);
    return image.encodePng();
}

}  // namespace assetgen
