// Text labels with an estimated content size.
#include "engine/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace eng {

namespace {

// Works on byte offsets, end excluded. A two-byte letter counts once, while a combining accent
// counts as a character of its own.
std::size_t codePoints(const std::string& s, std::size_t begin, std::size_t end) {
    std::size_t n = 0;
    for (std::size_t i = begin; i < end; ++i) {
        // Count every byte that does not continue a UTF-8 sequence.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
    }
    return n;
}

}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!FileUtils::getInstance()->isFileExist(fontFile)) {
        // Once per font: a missing font would otherwise flood the log with every label.
        static std::set<std::string> reported;
        // insert() reports true only the first time a name is added, which limits the log to one
        // line per font.
        if (reported.insert(fontFile).second) log("Label: font file not found: \"%s\"", fontFile.c_str());
    }
    Label* label = new Label();
    return finishCreate(label,
                        label->initLabel(text, fontFile, fontSize, dimensions, hAlignment, vAlignment));
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    // The font name is not looked up as a file; it is stored in the same field, so getFontFile()
    // returns it.
    Label* label = new Label();
    return finishCreate(label,
                        label->initLabel(text, fontName, fontSize, dimensions, hAlignment, vAlignment));
}

Label::Label() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

bool Label::initLabel(const std::string& text, const std::string& font, float fontSize,
                      const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    // The base node must be initialised before setContentSize is reached through
    // updateContentSize.
    if (!init()) return false;
    _text = text;
    _fontFile = font;
    // A size of zero or less becomes 1, so the estimate never works with a zero character width or
    // line height.
    _fontSize = fontSize > 0.f ? fontSize : 1.f;
    _dimensions = dimensions;
    _hAlignment = h;
    _vAlignment = v;
    updateContentSize();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    updateContentSize();
}

void Label::setFontSize(float size) {
    _fontSize = size > 0.f ? size : 1.f;
    updateContentSize();
}

void Label::setDimensions(float width, float height) {
    // Negative values become 0, which means no fixed box on that axis.
    _dimensions = Size{std::max(0.f, width), std::max(0.f, height)};
    updateContentSize();
}

// Must run after any change to text, font size or dimensions. At font size 20 a character is 10
// wide, so "hello\nhi" without a box measures 50 by 40. In a box 30 wide, "hello" needs ceil(50 /
// 30) = 2 lines and "hi" 1, so the height becomes 60.
void Label::updateContentSize() {
    const float charWidth = 0.5f * _fontSize;
    std::size_t widest = 0;
    int lines = 0;
    std::size_t begin = 0;
    while (true) {
        std::size_t end = _text.find('\n', begin);
        if (end == std::string::npos) end = _text.size();
        const std::size_t count = codePoints(_text, begin, end);
        widest = std::max(widest, count);
        // An empty line goes to the other branch and still takes up one line.
        if (_dimensions.width > 0.f && count > 0) {
            const float lineWidth = static_cast<float>(count) * charWidth;
            lines += std::max(1, static_cast<int>(std::ceil(lineWidth / _dimensions.width)));
        } else {
            lines += 1;
        }
        // A final newline does not stop the loop, so "a\n" counts as two lines; empty text counts
        // as one.
        if (end >= _text.size()) break;
        begin = end + 1;
    }
    _lineCount = lines;
    const float width = _dimensions.width > 0.f ? _dimensions.width : static_cast<float>(widest) * charWidth;
    const float height =
        _dimensions.height > 0.f ? _dimensions.height : static_cast<float>(lines) * _fontSize;
    setContentSize(Size{width, height});
}

std::string Label::describe() const {
    // The buffer holds only the formatted size; the text is joined as a string, so its length does
    // not matter.
    char buf[64];
    std::snprintf(buf, sizeof buf, " size=%g", static_cast<double>(_fontSize));
    return "Label \"" + _text + "\"" + buf;
}

}  // namespace eng
