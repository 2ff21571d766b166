// A text label: text, font file and size, optional text box with alignment, colour and outline. There
// is no rasteriser; the content size comes from a simple estimate so layout code has numbers to use.
#pragma once

#include <string>

#include "engine/Node.h"

namespace eng {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
  public:
    // A missing font file is logged and the label is made anyway.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    Label();

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    const std::string& getFontFile() const { return _fontFile; }
    float getFontSize() const { return _fontSize; }
    void setFontSize(float size);

    // Content size: with a box of width w > 0 the width is w and long lines wrap at an estimated
    // 0.5 * fontSize per character; without one it is 0.5 * fontSize per character of the longest line.
    // Height is the box height when > 0, else fontSize per (wrapped) line.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setAlignment(TextHAlignment h) { _hAlignment = h; }
    void setAlignment(TextHAlignment h, TextVAlignment v) {
        _hAlignment = h;
        _vAlignment = v;
    }
    void setHorizontalAlignment(TextHAlignment h) { _hAlignment = h; }
    void setVerticalAlignment(TextVAlignment v) { _vAlignment = v; }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    void enableOutline(const Color4B& color, int width) {
        _outlineColor = color;
        _outlineWidth = width;
    }
    void disableOutline() { _outlineWidth = 0; }
    const Color4B& getOutlineColor() const { return _outlineColor; }
    int getOutlineWidth() const { return _outlineWidth; }

    // Number of lines after wrapping, as used by the estimate.
    int getLineCount() const { return _lineCount; }

    std::string describe() const override;

  private:
    bool initLabel(const std::string& text, const std::string& font, float fontSize, const Size& dimensions,
                   TextHAlignment h, TextVAlignment v);
    void updateContentSize();

    std::string _text;
    std::string _fontFile;
    float _fontSize = 12.f;
    Size _dimensions;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Color4B _textColor = Color4B::WHITE;
    Color4B _outlineColor = Color4B::BLACK;
    int _outlineWidth = 0;
    int _lineCount = 1;
};

}  // namespace eng
