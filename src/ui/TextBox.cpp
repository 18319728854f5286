/*
 * Draws upper-case bitmap-font text into a bordered box. The static glyph table must be filled by
 * init() or initFrom() first, as a character without a glyph becomes a gap. Setting the text or
 * size runs layout(), which breaks the text into lines with their widths and marquees, and then
 * draw(). Both draw() and getCharRects() place glyphs through walkGlyphs(), so the rectangles
 * match the pixels and can be fed to applyTranformRects() to move letters about.
 */
#include "ui/TextBox.h"

#include "runtime/AssetLibrary.h"

#include <cctype>
#include <cmath>

// What follows the 8-character prefix must match what keyOf() returns for that character, or its
// glyph is loaded but never found.
const std::vector<std::string> TextBox::CHARACTER_CLASSES = {"TextBox_A",
                                                             "TextBox_B",
                                                             "TextBox_C",
                                                             "TextBox_D",
                                                             "TextBox_E",
                                                             "TextBox_F",
                                                             "TextBox_G",
                                                             "TextBox_H",
                                                             "TextBox_I",
                                                             "TextBox_J",
                                                             "TextBox_K",
                                                             "TextBox_L",
                                                             "TextBox_M",
                                                             "TextBox_N",
                                                             "TextBox_O",
                                                             "TextBox_P",
                                                             "TextBox_Q",
                                                             "TextBox_R",
                                                             "TextBox_S",
                                                             "TextBox_T",
                                                             "TextBox_U",
                                                             "TextBox_V",
                                                             "TextBox_W",
                                                             "TextBox_X",
                                                             "TextBox_Y",
                                                             "TextBox_Z",
                                                             "TextBox_NUMBER_0",
                                                             "TextBox_NUMBER_1",
                                                             "TextBox_NUMBER_2",
                                                             "TextBox_NUMBER_3",
                                                             "TextBox_NUMBER_4",
                                                             "TextBox_NUMBER_5",
                                                             "TextBox_NUMBER_6",
                                                             "TextBox_NUMBER_7",
                                                             "TextBox_NUMBER_8",
                                                             "TextBox_NUMBER_9",
                                                             "TextBox_APOSTROPHE",
                                                             "TextBox_BACKSLASH",
                                                             "TextBox_COLON",
                                                             "TextBox_COMMA",
                                                             "TextBox_EQUALS",
                                                             "TextBox_EXCLAMATION",
                                                             "TextBox_FORWARDSLASH",
                                                             "TextBox_HYPHEN",
                                                             "TextBox_LEFT_BRACKET",
                                                             "TextBox_PLUS",
                                                             "TextBox_QUESTION",
                                                             "TextBox_RIGHT_BRACKET",
                                                             "TextBox_SEMICOLON",
                                                             "TextBox_STOP",
                                                             "TextBox_AT",
                                                             "TextBox_UNDERSCORE",
                                                             "TextBox_PERCENT",
                                                             "TextBox_ASTERISK",
                                                             "TextBox_QUOTES"};

std::map<std::string, TextBox::Glyph> TextBox::characters;

void TextBox::init(const AssetLibrary& library) {
    initFrom([&](const std::string& cls) { return library.newBitmapData(cls); });
}

// Replaces the whole table. Lines already laid out share ownership of their glyphs, so they keep
// the old images until their next layout().
void TextBox::initFrom(const std::function<Glyph(const std::string&)>& lookup) {
    characters.clear();
    for (const std::string& cls : CHARACTER_CLASSES) {
        Glyph src = lookup(cls);
        if (!src) continue; // a missing image leaves that character a gap
        std::string key;
        // "TextBox_NUMBER_7" gives key "7", and "TextBox_COLON" gives "COLON".
        auto num = cls.find("NUMBER_");
        key = num != std::string::npos ? cls.substr(num + 7) : cls.substr(8);
        // Darkened once so pure white reads 247: the tint can then never overflow white.
        auto g = std::make_shared<BitmapData>(src->clone());
        uint32_t* p = g->data();
        for (int i = 0, n = g->width() * g->height(); i < n; i++) {
            uint32_t c = p[i];
            // The floor at 0 matters: a channel of 5 would become -3, and its sign bits would
            // spill into the other channels when repacked.
            int r = std::max(0, int((c >> 16) & 0xFF) - 8);
            int gg = std::max(0, int((c >> 8) & 0xFF) - 8);
            int b = std::max(0, int(c & 0xFF) - 8);
            p[i] = (c & 0xFF000000u) | uint32_t(r) << 16 | uint32_t(gg) << 8 | uint32_t(b);
        }
        characters[key] = g;
    }
}

// Expects upper case, which layout() ensures. An empty key means no glyph, so spaces, lower-case
// letters and unlisted symbols all come out as gaps.
std::string TextBox::keyOf(char c) {
    if (c >= 'A' && c <= 'Z') return std::string(1, c);
    if (c >= '0' && c <= '9') return std::string(1, c);
    switch (c) {
    case '\'':
        return "APOSTROPHE";
    case '\\':
        return "BACKSLASH";
    case ':':
        return "COLON";
    case ',':
        return "COMMA";
    case '=':
        return "EQUALS";
    case '!':
        return "EXCLAMATION";
    case '/':
        return "FORWARDSLASH";
    case '-':
        return "HYPHEN";
    case '(':
        return "LEFT_BRACKET";
    case '+':
        return "PLUS";
    case '?':
        return "QUESTION";
    case ')':
        return "RIGHT_BRACKET";
    case ';':
        return "SEMICOLON";
    case '.':
        return "STOP";
    case '@':
        return "AT";
    case '_':
        return "UNDERSCORE";
    case '%':
        return "PERCENT";
    case '*':
        return "ASTERISK";
    case '"':
        return "QUOTES";
    default:
        return "";
    }
}

void TextBox::setText(const std::string& s) {
    text_ = s;
    layout();
    draw();
}

void TextBox::setSize(int w, int h) {
    width = w;
    height = h;
    // The new bitmap replaces the old one, so a pointer kept to the former pixels no longer shows
    // this box.
    bitmapData = std::make_shared<BitmapData>(w, h, true, 0);
    layout();
    draw();
}

// Fills lines, lineWidths and marquees as parallel lists, one entry a line, with a null glyph
// standing for a gap. Marquees are rebuilt too, so any scroll position is lost.
void TextBox::layout() {
    // The first line keeps its room, so a one-line box laid out again takes nothing.
    Line line;
    if (!lines.empty()) {
        line = std::move(lines.front());
        line.clear();
    }
    lines.clear();
    lineWidths.clear();
    marquees.clear();
    // Two pixels of padding on each side, matching the pen's start at 2 in walkGlyphs().
    const int limit = width - 4;

    // running is the width of the line so far and complete its width up to the last word that a
    // gap has ended. wordStart is the index just after the last gap, and wordWidth the width since
    // then, which is what moves down if that word wraps.
    int running = 0;
    int complete = 0;
    size_t wordStart = 0;
    int wordWidth = 0;
    auto lastIsGlyph = [&] { return !line.empty() && line.back() != nullptr; };
    auto newLine = [&](Line next, int nextRunning) {
        line = std::move(next);
        running = nextRunning;
        wordWidth = nextRunning;
        complete = 0;
        wordStart = 0;
    };

    for (char ch : text_) {
        // One character of UTF-8 text is one entry: continuation bytes add nothing.
        if ((static_cast<unsigned char>(ch) & 0xC0) == 0x80) continue;
        // The cast is needed because toupper() is undefined for negative values. A two-byte letter
        // such as an accented e ends as one gap: its lead byte has no key and the other byte was
        // skipped above.
        char c = char(std::toupper(static_cast<unsigned char>(ch)));
        if (c == '\n' || c == '\r' || c == '|') {
            // Each break character ends a line at once, so two in a row leave an empty line
            // between.
            lines.push_back(std::move(line));
            lineWidths.push_back(running);
            newLine({}, 0);
            continue;
        }
        std::string key = keyOf(c);
        auto it = key.empty() ? characters.end() : characters.find(key);
        if (it != characters.end()) {
            const Glyph& g = it->second;
            if (lastIsGlyph()) {
                running += tracking;
                wordWidth += tracking;
            }
            running += g->width();
            wordWidth += g->width();
            line.push_back(g);
        } else {
            // Only the first gap after a word sets this, so a run of spaces at a wrap adds nothing
            // to the width used for alignment.
            if (lastIsGlyph()) complete = running;
            running += whitespaceLength;
            line.push_back(nullptr);
            wordStart = line.size();
            wordWidth = 0;
        }
        // With limit 30, glyphs 5 wide, tracking 1 and gaps of 4, "AB CD EFG" reaches 11 after AB,
        // 26 after CD and 30 after the second gap, which still fits. E makes 35, so it moves down:
        // the first line is stored as 26 wide and the next starts at 5.
        if (!wordWrap || running <= limit) continue;
        if (wordStart == 0 && lastIsGlyph()) {
            // A lone over-long word breaks before the glyph that overflows. A single glyph
            // wider than the box stays put: moving it would only leave empty lines behind.
            if (line.size() < 2) continue;
            Glyph g = line.back();
            line.pop_back();
            lines.push_back(std::move(line));
            // Takes back what this glyph added. Tracking was surely added, as the line holds only
            // glyphs here and at least two of them.
            lineWidths.push_back(running - tracking - g->width());
            newLine({g}, g->width());
        } else {
            // The word is copied out before the resize drops it. If the overflow came from a gap,
            // nothing is carried and the next line starts empty.
            Line taken(line.begin() + long(wordStart), line.end());
            line.resize(wordStart);
            int carried = wordWidth;
            lines.push_back(std::move(line));
            lineWidths.push_back(complete);
            newLine(std::move(taken), carried);
        }
    }
    // The last line is stored even when empty, so there is always at least one.
    lines.push_back(std::move(line));
    lineWidths.push_back(running);

    marquees.resize(lines.size());
    if (!wordWrap && marquee) {
        for (size_t i = 0; i < lines.size(); i++)
            if (lineWidths[i] > limit) marquees[i].emplace(limit - lineWidths[i]);
    }
}

TextBox::TextBox(int w, int h, uint32_t background, uint32_t border)
    : Bitmap(std::make_shared<BitmapData>(w, h, true, 0)), width(w), height(h),
      backgroundCol(background), borderCol(border) {
    // One empty line with its width and marquee slot keeps the three lists in step before any text
    // is set.
    lines.emplace_back();
    lineWidths.push_back(0);
    marquees.resize(1);
    drawBorder();
}

void TextBox::drawBorder() {
    bitmapData->fillRect(bitmapData->rect(), borderCol);
    bitmapData->fillRect(Rectangle(1, 1, width - 2, height - 2), backgroundCol);
}

// Repeats the spacing rules of layout(): tracking goes only between touching glyphs, never beside
// a gap. Change one without the other and the stored widths no longer fit what is drawn.
void TextBox::walkGlyphs(const std::function<void(const BitmapData&, int, int)>& visit) const {
    // Three lines at spacing 11 make 33; centred in a height of 60 they start 13 down, 13.5 cut
    // towards zero.
    const int blockHeight = lineSpacing * int(lines.size());
    int vOffset = 0;
    if (alignVert == "center")
        vOffset = int(std::trunc(height / 2.0 - blockHeight / 2.0));
    else if (alignVert == "bottom")
        vOffset = height - blockHeight;
    for (size_t i = 0; i < lines.size(); i++) {
        int penX = 2;
        if (marquee && marquees[i]) penX += marquees[i]->offset;
        const int penY = 2 + int(i) * lineSpacing;
        int hOffset = 0;
        if (align == "center")
            hOffset = int(std::trunc(width / 2.0 - (lineWidths[i] / 2.0 + 2)));
        else if (align == "right")
            hOffset = width - lineWidths[i] - 4;
        bool afterGap = true;
        for (const Glyph& g : lines[i]) {
            if (!g) {
                penX += whitespaceLength;
                afterGap = true;
                continue;
            }
            if (!afterGap) penX += tracking;
            afterGap = false;
            visit(*g, hOffset + penX, vOffset + penY + leading);
            penX += g->width();
        }
    }
}

void TextBox::draw() {
    // Repainting the whole box erases the old text, and with it any colouring from setLineCol().
    drawBorder();
    const Rectangle in = inner();
    walkGlyphs([&](const BitmapData& g, int x, int y) {
        Rectangle r = Rectangle(x, y, g.width(), g.height()).intersection(in);
        if (r.isEmpty()) return;
        // The source starts where the clip cut in: a glyph with 3 columns hidden on the left is
        // copied from its column 3.
        bitmapData->copyPixels(g, Rectangle(r.x - x, r.y - y, r.width, r.height), Point(r.x, r.y),
                               nullptr, Point(), true);
    });
}

// Gaps and glyphs wholly outside the inner area give no rectangle, so an index here is not an
// index into the text.
std::vector<Rectangle> TextBox::getCharRects() const {
    std::vector<Rectangle> out;
    const Rectangle in = inner();
    walkGlyphs([&](const BitmapData& g, int x, int y) {
        Rectangle r = Rectangle(x, y, g.width(), g.height()).intersection(in);
        if (!r.isEmpty()) out.push_back(r);
    });
    return out;
}

void TextBox::updateMarquee() {
    for (auto& m : marquees)
        if (m) m->main();
    draw();
}

void TextBox::resetMarquee() {
    for (auto& m : marquees)
        if (m) m->offset = 0;
    draw();
}

void TextBox::setLineCol(int n, const ColorTransform& ct) {
    bitmapData->colorTransform(Rectangle(2, 2 + n * lineSpacing, width - 4, lineSpacing - 1), ct);
}

void TextBox::applyTranformRects(const std::vector<Rectangle>& sources,
                                 const std::vector<Point>& destinations,
                                 const std::vector<ColorTransform>* transforms) {
    // The picture is saved before drawBorder() paints over it, so a piece can land on another's
    // source without spoiling it.
    BitmapData& buffer = moveSource_;
    buffer = *bitmapData;
    drawBorder();
    for (size_t i = 0; i < sources.size() && i < destinations.size(); i++) {
        // Transforms apply in the saved picture itself, so sources that overlap are coloured twice
        // where they meet. Pieces past the end of the list keep their colours.
        if (transforms && i < transforms->size())
            buffer.colorTransform(sources[i], (*transforms)[i]);
        bitmapData->copyPixels(buffer, sources[i], destinations[i], nullptr, Point(), true);
    }
}

void TextBox::setColor(uint32_t rgb) {
    color_ = rgb & 0xFFFFFF;
    applyTint();
}

// The tint colours the box as shown (border, background and text alike), not its pixels.
void TextBox::applyTint() {
    // White multiplies by one throughout, so the default transform does the same job.
    if (color_ == 0xFFFFFF) {
        colorTransform = ColorTransform();
        return;
    }
    // Each channel becomes a factor from 0 to 1: 0x80 gives 128 / 255, about 0.5.
    colorTransform = ColorTransform(((color_ >> 16) & 0xFF) / 255.0, ((color_ >> 8) & 0xFF) / 255.0,
                                    (color_ & 0xFF) / 255.0);
}
