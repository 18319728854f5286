#pragma once
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/ColorTransform.h"
#include "ui/TextBoxMarquee.h"
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AssetLibrary;

// A box of text drawn with the game's bitmap font: a framed rectangle whose lines are laid
// out from glyph images, wrapped at words, or scrolled sideways when too long (marquee).
// Every text the player reads goes through one of these. Make it with std::make_shared.
class TextBox : public Bitmap {
  public:
    // One entry of a laid-out line: a glyph image, or a gap when null.
    using Glyph = std::shared_ptr<BitmapData>;
    using Line = std::vector<Glyph>;

    static constexpr int BORDER_ALLOWANCE = 2;
    static const std::vector<std::string> CHARACTER_CLASSES;
    static std::map<std::string, Glyph> characters;

    // Fills the glyph table from the asset library's TextBox_* images.
    static void init(const AssetLibrary& library);
    // Fills the glyph table through a look-up by asset name (tests give their own glyphs).
    static void initFrom(const std::function<Glyph(const std::string&)>& lookup);
    // The glyph key of a character (already upper case), or "" for none.
    static std::string keyOf(char c);

    int width;
    int height;
    uint32_t backgroundCol;
    uint32_t borderCol;
    std::string align = "left";
    std::string alignVert = "top";
    bool wordWrap = true;
    bool marquee = false;
    int tracking = 2;
    int leading = 1;
    int lineSpacing = 11;
    int whitespaceLength = 4;

    std::vector<Line> lines;
    std::vector<int> lineWidths;
    std::vector<std::optional<TextBoxMarquee>> marquees;

    TextBox(int width, int height, uint32_t backgroundCol = 0xFF111111,
            uint32_t borderCol = 0xFF999999);

    const std::string& text() const { return text_; }
    void setText(const std::string& s);

    uint32_t color() const { return color_; }
    void setColor(uint32_t rgb);

    void setSize(int width, int height);
    void draw();
    void drawBorder();
    void updateMarquee();
    void resetMarquee();
    void setLineCol(int n, const ColorTransform& ct);
    std::vector<Rectangle> getCharRects() const;
    void applyTranformRects(const std::vector<Rectangle>& sources,
                            const std::vector<Point>& destinations,
                            const std::vector<ColorTransform>* transforms = nullptr);

  private:
    std::string text_;
    uint32_t color_ = 0xFFFFFF;
    // The drawn text the glyphs are moved from, kept so a frame of moving allocates nothing.
    BitmapData moveSource_{1, 1};

    void layout();
    void applyTint();
    Rectangle inner() const { return Rectangle(2, 2, width - 4, height - 4); }
    // Walks the drawn glyphs as draw() places them: (glyph, its top-left corner).
    void walkGlyphs(const std::function<void(const BitmapData&, int, int)>& visit) const;
};
