// Label.h — TrueType text.
//
// The font file is found through the search paths; a missing or damaged font is logged and
// the fallback font (the engine configuration's, else a system font, else built-in
// metrics) is used. Size is in points (0..1024). The box (dimensions, up to 16384 points a
// side) 0 × 0 fits the text; otherwise text is wrapped inside the box width and aligned in
// it. "\n" breaks lines. The content size comes from the real metrics (the same headless and
// with GL); glyphs are rasterised at the window's pixel density, into at most 4096 pixels
// a side (bigger text is rasterised more coarsely).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "eng/Sprite.h"

namespace eng {

struct FontFace;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

/// A text node.
class Label : public Sprite {
public:
    /// An empty label (autoreleased).
    static Label* create();
    /// A label of `text` in `fontName` (bare name) at `fontSize` points (autoreleased).
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions = Size(), TextHAlignment h = TextHAlignment::Center,
                         TextVAlignment v = TextVAlignment::Center);
    ~Label() override;
    /// Forgets the fonts read so far and the missing ones already reported (between tests).
    static void clearFontCache();
    /// Forgets the font read from `path` (a full path, as getFontPath() gives it), so the
    /// next label of that file reads it again; the other fonts read stay.
    static void forgetFont(const std::string& path);
    /// Sets everything at once; returns true (a missing font falls back, sizes out of bounds
    /// are brought inside; both logged).
    virtual bool initWithTTF(const std::string& text, const std::string& fontName, float fontSize,
                             const Size& dimensions = Size(), TextHAlignment h = TextHAlignment::Center,
                             TextVAlignment v = TextVAlignment::Center);
    /// Changes the text (laid out again).
    void setString(const std::string& text);
    /// The text.
    const std::string& getString() const { return text_; }
    /// Changes the size in points (0..1024; out of bounds logged and brought inside).
    void setFontSize(float size);
    /// The size in points.
    float getFontSize() const { return fontSize_; }
    /// Changes the box (0 × 0 fits the text; out of bounds logged and brought inside).
    void setDimensions(const Size& dimensions);
    /// The box (0 × 0: fits the text).
    const Size& getDimensions() const { return dimensions_; }
    /// Aligns lines left, centred or right in the box.
    void setHorizontalAlignment(TextHAlignment h);
    /// Aligns the text at the top, centre or bottom of the box.
    void setVerticalAlignment(TextVAlignment v);
    /// The horizontal alignment.
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    /// The vertical alignment.
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    /// The font file in use (after fallback).
    const std::string& getFontPath() const { return fontPath_; }
    /// Number of lines after wrapping.
    int getLineCount() const { return lines_; }
    /// Distance between baselines in points.
    float getLineHeight() const { return lineHeight_; }
    /// Width in points of each line after wrapping.
    std::vector<float> getLineWidths() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Label() = default;
    /// Lays the text out again and rebuilds its texture.
    void rebuild();
    std::string text_, fontName_, fontPath_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Center;
    TextVAlignment vAlign_ = TextVAlignment::Center;
    int lines_ = 0;
    bool dirty_ = true;

    struct Line {
        std::u32string text;
        float width = 0;  // points
    };
    /// Finds the font file (with the fallbacks) for fontName_.
    void resolveFont();
    /// Width in points of `text` at the current size.
    float measure(const std::u32string& text) const;
    /// Breaks the text into lines and sets the content size.
    void layout();
    /// Draws the glyphs into the texture at `pixelsPerPoint`.
    void rasterise(float pixelsPerPoint);
    std::shared_ptr<const FontFace> font_;  // shared by every label of that file; null = built-in metrics
    std::vector<Line> layout_;
    float lineHeight_ = 0;
    float rasterScale_ = 0;  // pixels per point of the current texture
};

}  // namespace eng
