/*
 * Builds the shared table of tile pictures and answers questions about tile ids: which clip an id
 * uses, which collision bits it gives and which pipe piece joins a set of directions. init fills
 * the table in stages, each relying on the one before: pictures are loaded by the names
 * graphicName gives, ledges are cut and shadowed, ladders are laid over the ladder ledges, and the
 * decor frames follow. The table and its flag are static, so the first source passed to init
 * serves the whole program. The property and pipe lookups don't read the table and work before
 * init.
 */
#include "engine/MapTileConverter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "geom/Tile.h"
#include "phys/Collider.h"

// Indexed by tile id, and empty until init sizes it to ID_TOTAL.
std::vector<MapTileConverter::Graphic> MapTileConverter::ID_TO_GRAPHIC;
bool MapTileConverter::preProcessed = false;

namespace {

// The ledge clip of each shape k.
const char* const LEDGE_CLIPS[9] = {"LedgeMC9", "LedgeMC4", "LedgeMC1", "LedgeMC6", "LedgeMC8",
                                    "LedgeMC2", "LedgeMC3", "LedgeMC5", "LedgeMC7"};

// Source-over blending of ARGB pixels whose colours aren't multiplied by alpha, hence the division
// by the resulting alpha. Black at alpha 128 over opaque white gives alpha 255 and 127 in each
// channel.
uint32_t over(uint32_t dst, uint32_t src) {
    uint32_t sa = src >> 24;
    if (sa == 0) return dst;
    if (sa == 255) return src;
    uint32_t da = dst >> 24;
    double a = sa / 255.0, b = da / 255.0 * (1 - a), out = a + b;
    if (out <= 0) return 0;
    auto ch = [&](int shift) {
        double s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        return static_cast<uint32_t>((s * a + d * b) / out + 0.5) << shift;
    };
    return (static_cast<uint32_t>(out * 255 + 0.5) << 24) | ch(16) | ch(8) | ch(0);
}

// Lays src over dst with alpha, its top-left at (ox, oy).
void blendOver(BitmapData& dst, const BitmapData& src, int ox, int oy) {
    // Pixels that land outside dst are skipped, so the offset may be negative or the source may
    // overhang.
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (dst.inside(x + ox, y + oy))
                dst.setPixel32(x + ox, y + oy,
                               over(dst.getPixel32(x + ox, y + oy), src.getPixel32(x, y)));
}

// A soft black shadow one pixel below the picture, blurred three pixels along the
// vertical, laid under it.
void dropShadow(BitmapData& b) {
    BitmapData shadow(b.width(), b.height(), true, 0);
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            // Averages the alpha of rows y-2 to y, which is the blur centred one row up, and keeps
            // 30 percent. A lone opaque pixel in row 0 shades rows 0, 1 and 2 at alpha 26; a fully
            // opaque column gives 77. The top rows ask getPixel32 for rows -2 and -1, so it must
            // accept them.
            double sum = 0;
            for (int d = -1; d <= 1; ++d)
                sum += b.getPixel32(x, y - 1 + d) >> 24;
            uint32_t a = static_cast<uint32_t>(sum / 3.0 * 0.3 + 0.5);
            shadow.setPixel32(x, y, a << 24);
        }
    }
    BitmapData out = shadow;
    blendOver(out, b, 0, 0);
    b = out;
}

} // namespace

std::string MapTileConverter::graphicName(int id) {
    if (id >= 9 && id <= 12) return "BackB" + std::to_string(id - 8);
    if (id == LADDER) return "LadderB";
    if (id == LADDER_TOP) return "LadderTopB";
    // The three ledge families share nine clips in the same shape order. Id 27 gives (27 - 15) % 9
    // = 3, "LedgeMC6", the same clip as id 18.
    if (id >= LEDGE && id <= LADDER_TOP_LEDGE_START_RIGHT_END) return LEDGE_CLIPS[(id - LEDGE) % 9];
    if (id >= PIPE_CORNER_RIGHT_DOWN && id <= PIPE_CORNER_UP_RIGHT)
        return "PipeB" + std::to_string(id - PIPE_CORNER_RIGHT_DOWN + 1);
    switch (id) {
    case STAIRS_UP:
    case STAIRS_UP_GFX:
        return "StairsUpMC";
    case STAIRS_DOWN:
    case STAIRS_DOWN_GFX:
        return "StairsDownMC";
    case RAT:
        return "RatMC";
    case SPIDER:
        return "SpiderMC";
    case BAT:
        return "BatMC";
    case COG:
    case COG_RAT:
    case COG_SPIDER:
    case COG_BAT:
        return "CogMC";
    case RECESS:
        return "RecessDecorMC";
    case OUTLET:
        return "OutletDecorMC";
    case DRAIN:
        return "DrainDecorMC";
    case SKULL:
        return "SkullDecorMC";
    default:
        return "";
    }
}

void MapTileConverter::init(const GraphicSource& source) {
    if (preProcessed) return;
    ID_TO_GRAPHIC.assign(ID_TOTAL, Graphic());
    Graphic& wall = ID_TO_GRAPHIC[WALL];
    // The wall has no library picture, so it is made here as an opaque black tile.
    wall.bitmap = std::make_shared<BitmapData>(Tile::SCALE, Tile::SCALE, true, 0xFF000000);

    auto load = [&](int id, const std::string& name, int frame) {
        Graphic g;
        if (source.picture && source.picture(name, frame, g)) {
            // Each id gets a picture of its own, so the ledge preparation below never
            // touches another id's.
            if (g.bitmap) g.bitmap = std::make_shared<BitmapData>(g.bitmap->clone());
            ID_TO_GRAPHIC[id] = g;
        }
    };
    for (int id = 9; id <= LADDER_TOP_LEDGE_START_RIGHT_END; ++id)
        load(id, graphicName(id), 1);
    for (int id = PIPE_CORNER_RIGHT_DOWN; id <= PIPE_CORNER_UP_RIGHT; ++id)
        load(id, graphicName(id), 1);
    // These ids become live objects, so they get only a clip kind and no bitmap. graphicName has
    // no name for the two stones, which are set just after.
    for (int id = STAIRS_UP; id <= COG_BAT; ++id)
        ID_TO_GRAPHIC[id].kind = graphicName(id);
    // The stones draw their own pictures onto an empty display object.
    ID_TO_GRAPHIC[HEAL_STONE].kind = ID_TO_GRAPHIC[GRIND_STONE].kind = "Sprite";
    for (int id : {RECESS, OUTLET, DRAIN, SKULL, STAIRS_UP_GFX, STAIRS_DOWN_GFX})
        load(id, graphicName(id), 1);

    for (int id = LEDGE; id <= LADDER_TOP_LEDGE_START_RIGHT_END; ++id) {
        Graphic& g = ID_TO_GRAPHIC[id];
        if (!g.bitmap) continue;
        // Keeps only the tile-sized square from the picture's top left, so a larger ledge clip,
        // and its shadow, can't spill past the tile.
        auto cut = std::make_shared<BitmapData>(Tile::SCALE, Tile::SCALE, true, 0);
        for (int y = 0; y < Tile::SCALE; ++y)
            for (int x = 0; x < Tile::SCALE; ++x)
                cut->setPixel32(x, y, g.bitmap->getPixel32(x, y));
        dropShadow(*cut);
        g.bitmap = cut;
    }
    auto overlay = [&](int from, int to, int overId) {
        const Graphic& o = ID_TO_GRAPHIC[overId];
        if (!o.bitmap) return;
        for (int id = from; id <= to; ++id)
            if (ID_TO_GRAPHIC[id].bitmap)
                blendOver(*ID_TO_GRAPHIC[id].bitmap, *o.bitmap, o.offsetX, o.offsetY);
    };
    // Runs after the cutting and shadowing, so the ladder casts no shadow on the ledge. The blend
    // writes into each ledge's own bitmap, which is why ids must not share one.
    overlay(LADDER_LEDGE, LADDER_LEDGE_START_RIGHT_END, LADDER);
    overlay(LADDER_TOP_LEDGE, LADDER_TOP_LEDGE_START_RIGHT_END, LADDER_TOP);

    const std::pair<const char*, int> decor[] = {{"PillarDecorMC", PILLAR_BOTTOM},
                                                 {"ChainDecorMC", CHAIN_MID},
                                                 {"StalagmiteDecorMC", STALAGMITE1},
                                                 {"CrackDecorMC", CRACK1},
                                                 {"GrowthDecorMC", GROWTH1}};
    for (const auto& [name, firstId] : decor) {
        int frames = source.frameCount ? source.frameCount(name) : 0;
        // Frame f goes to firstId + f - 1, so a clip's frames must match its run of ids. The
        // stalagmite clip starts at 81, and its frame 5 fills 85, the first stalagtite; a fourth
        // crack frame would land on SKULL at 92. The bound stops at the table's end.
        for (int f = 1; f <= frames && firstId + f - 1 < ID_TOTAL; ++f)
            load(firstId + f - 1, name, f);
    }
    preProcessed = true;
}

// The ranges are tested before the catch-all, which makes any other positive id a solid wall,
// pipes and decor numbers included. It has to stay last, or ladders and ledges would turn solid.
// Zero and negative ids give no bits.
int MapTileConverter::getMapProperties(int n) {
    if (n == LADDER) return Collider::LADDER;
    if (n == LADDER_TOP) return 0;
    if (n >= LEDGE && n <= LEDGE_START_RIGHT_END) return Collider::UP | Collider::LEDGE;
    if (n >= LADDER_TOP_LEDGE && n <= LADDER_TOP_LEDGE_START_RIGHT_END)
        return Collider::UP | Collider::LEDGE;
    if (n >= LADDER_LEDGE && n <= LADDER_LEDGE_START_RIGHT_END)
        return Collider::LADDER | Collider::LEDGE | Collider::UP;
    if (n > 0) return Collider::SOLID | Collider::WALL;
    return 0;
}

int MapTileConverter::getMapProperties(const std::string& text) {
    // Text that reads whole as a number is that number; otherwise its first run of
    // digits counts, and text without a digit is an empty cell.
    const char* s = text.c_str();
    char* end = nullptr;
    double whole = std::strtod(s, &end);
    bool blankTail = end != s;
    for (const char* c = end; blankTail && *c; ++c)
        if (!std::isspace(static_cast<unsigned char>(*c))) blankTail = false;
    // The clamp keeps the cast within int range. " 13 " counts as 13 and "13.7" is cut to 13, both
    // a ladder, while "inf" isn't finite and falls through to the digit search.
    if (blankTail && std::isfinite(whole))
        return getMapProperties(static_cast<int>(std::clamp(whole, -1e9, 1e9)));
    size_t i = 0;
    while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    if (i == text.size()) return 0;
    size_t j = i;
    // At most nine digits are taken, so the number always fits an int. "a15b" yields 15, a ledge.
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) && j - i < 9)
        ++j;
    return getMapProperties(std::atoi(text.substr(i, j - i).c_str()));
}

// The set must match a case exactly, so a single direction or any extra bit gives 0. Corners, T
// pieces and the cross are fixed.
int MapTileConverter::getPipeTileIndex(int dirs, Rng& general) {
    switch (dirs) {
    case Collider::UP | Collider::RIGHT:
        return PIPE_CORNER_UP_RIGHT;
    case Collider::UP | Collider::LEFT:
        return PIPE_CORNER_LEFT_UP;
    case Collider::DOWN | Collider::LEFT:
        return PIPE_CORNER_LEFT_DOWN;
    case Collider::DOWN | Collider::RIGHT:
        return PIPE_CORNER_RIGHT_DOWN;
    case Collider::UP | Collider::RIGHT | Collider::LEFT:
        return PIPE_T_RIGHT_UP_LEFT;
    case Collider::DOWN | Collider::RIGHT | Collider::LEFT:
        return PIPE_T_LEFT_DOWN_RIGHT;
    case Collider::UP | Collider::RIGHT | Collider::DOWN:
        return PIPE_T_UP_RIGHT_DOWN;
    case Collider::UP | Collider::DOWN | Collider::LEFT:
        return PIPE_T_LEFT_UP_DOWN;
    case Collider::UP | Collider::DOWN:
        // Only straight pieces draw from the generator. Adding or dropping a flip would shift
        // every later result taken from the same generator.
        return general.coinFlip() ? PIPE_VERT1 : PIPE_VERT2;
    case Collider::LEFT | Collider::RIGHT:
        return general.coinFlip() ? PIPE_HORIZ1 : PIPE_HORIZ2;
    case Collider::UP | Collider::RIGHT | Collider::DOWN | Collider::LEFT:
        return PIPE_CROSS;
    default:
        return 0;
    }
}
