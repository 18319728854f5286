// A way to look at assembled levels: with VESSAMINE_LEVEL_PNG_DIR set, one level of each
// zone, a pocket dungeon and both areas are written there as <name>_assembled.png: the
// backdrop repeated, the decor, the blocks, and what the entity layer holds drawn with its
// pictures (critters and stairs by their clips, traps revealed with their dart guns, chaos
// walls as the code draws them, objects by their clips).
#include <gtest/gtest.h>

#include <cstdlib>

#include "Library.h"
#include "MapFixture.h"
#include "engine/Altar.h"
#include "engine/ChaosWall.h"
#include "engine/Gate.h"
#include "engine/Portal.h"
#include "engine/Torch.h"
#include "geom/Tile.h"
#include "level/Content.h"
#include "runtime/AssetLibrary.h"
#include "runtime/PngFile.h"

namespace {

using M = MapTileConverter;

uint32_t over(uint32_t d, uint32_t s) {
    const uint32_t a = s >> 24;
    auto mix = [&](int sh) {
        const uint32_t sc = (s >> sh) & 0xFF, dc = (d >> sh) & 0xFF;
        return ((sc * a + dc * (255 - a)) / 255) << sh;
    };
    return 0xFF000000u | mix(Tile::SCALE) | mix(8) | mix(0);
}

void blend(BitmapData& dst, const BitmapData& src, int ox, int oy) {
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const uint32_t s = src.getPixel32(x, y);
            if ((s >> 24) && dst.inside(x + ox, y + oy))
                dst.setPixel32(x + ox, y + oy, over(dst.getPixel32(x + ox, y + oy), s));
        }
}

// Frame f (from 1) of a library class with its registration point at (x, y).
void drawClip(BitmapData& dst, const std::string& name, int x, int y, int frame = 1) {
    auto c = Library::sharedAssets()->find(name);
    if (!c || frame > c->totalFrames()) return;
    const AssetClass::Frame& f = c->frames[static_cast<size_t>(frame - 1)];
    if (f.image) blend(dst, *f.image, x + f.x, y + f.y);
}

void drawId(BitmapData& out, int id, int x, int y) {
    if (id <= 0 || id >= M::ID_TOTAL) return;
    const M::Graphic& g = M::ID_TO_GRAPHIC[static_cast<size_t>(id)];
    if (g.bitmap) blend(out, *g.bitmap, x * Tile::SCALE + g.offsetX, y * Tile::SCALE + g.offsetY);
    // Critters stand where the converter puts them: rats on the floor, bats and spiders
    // under the ceiling, cogs in the middle.
    const int cx = x * Tile::SCALE + 8;
    switch (id) {
    case M::STAIRS_UP:
    case M::STAIRS_DOWN:
        drawClip(out, g.kind, x * Tile::SCALE, y * Tile::SCALE);
        break;
    case M::RAT:
    case M::COG_RAT:
        drawClip(out, id == M::RAT ? "RatMC" : "CogMC", cx,
                 y * Tile::SCALE + (id == M::RAT ? Tile::SCALE : 10));
        break;
    case M::SPIDER:
    case M::BAT:
        drawClip(out, g.kind, cx, y * Tile::SCALE);
        break;
    case M::COG:
    case M::COG_SPIDER:
    case M::COG_BAT:
        drawClip(out, "CogMC", cx, y * Tile::SCALE + 8);
        break;
    default:
        break;
    }
}

void drawObject(BitmapData& out, const Entity& e, int x, int y) {
    const int px = x * Tile::SCALE, py = y * Tile::SCALE;
    if (const auto* t = dynamic_cast<const Trap*>(&e)) {
        if (t->dartPos)
            drawClip(out, "DartGunMC", t->dartPos->x * Tile::SCALE,
                     t->dartPos->y * Tile::SCALE + Tile::SCALE);
        const bool mushroom = t->name == Trap::STUN_MUSHROOM ||
                              t->name == Trap::CONFUSION_MUSHROOM || t->name == Trap::FEAR_MUSHROOM;
        if (mushroom) {
            drawClip(out, "MushroomMC", px + 4, py, 2);
            drawClip(out, "MushroomMC", px + 10, py + 1, 6);
        }
        if (t->name == Trap::PIT) out.fillRect(Rectangle(px, py, Tile::SCALE, 2), 0xFF875426);
        drawClip(out, "RevealedTrapMC", px, py - Tile::SCALE);
    } else if (const auto* s = dynamic_cast<const Stone*>(&e); s && s->name == Stone::SECRET_WALL) {
        // A secret wall shows which side it opens to.
        const uint32_t c = s->side == Collider::LEFT ? 0xFF62AAF0 : 0xFFF6D85E;
        out.fillRect(Rectangle(px + 2, py + 2, 12, 2), c);
        out.fillRect(Rectangle(px + 2, py + 12, 12, 2), c);
    } else if (dynamic_cast<const ChaosWall*>(&e)) {
        out.fillRect(Rectangle(px, py, Tile::SCALE, Tile::SCALE), 0xFF3C0A2E);
        out.fillRect(Rectangle(px + 1, py + 1, 14, 14), 0xFF8A1458);
        out.fillRect(Rectangle(px + 5, py + 5, 6, 6), 0xFF0C0410);
    } else if (dynamic_cast<const Altar*>(&e)) {
        drawClip(out, "AltarMC", px, py);
    } else if (dynamic_cast<const Torch*>(&e)) {
        drawClip(out, "TorchMC", px, py);
    } else if (const auto* g = dynamic_cast<const Gate*>(&e)) {
        const char* kinds[] = {"RaiseGateMC", "LockGateMC", "PressureGateMC", "ChaosGateMC"};
        if (g->name >= 0 && g->name < 4) drawClip(out, kinds[g->name], px, py);
    } else {
        // Portals, the key, writings and the Death figure: their pictures are not drawn here.
        out.fillRect(Rectangle(px + 4, py + 4, 8, 8), 0xFFFFFFFF);
    }
}

BitmapData drawLevel(const Map& m) {
    BitmapData out(m.width * Tile::SCALE, m.height * Tile::SCALE, true, 0xFF000000);
    if (m.background)
        for (int y = 0; y < out.height(); y += m.background->height())
            for (int x = 0; x < out.width(); x += m.background->width())
                blend(out, *m.background, x, y);
    for (int layer : {Map::BACKGROUND, Map::BLOCKS})
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                const int id = m.getValue(x, y, layer).id();
                const M::Graphic& g = M::ID_TO_GRAPHIC[static_cast<size_t>(id)];
                if (id && g.bitmap)
                    blend(out, *g.bitmap, x * Tile::SCALE + g.offsetX, y * Tile::SCALE + g.offsetY);
            }
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            for (const MapCell::Thing& v : m.getValue(x, y, Map::ENTITIES).things()) {
                if (const int* id = std::get_if<int>(&v)) drawId(out, *id, x, y);
                if (const auto* e = std::get_if<std::shared_ptr<Entity>>(&v))
                    drawObject(out, **e, x, y);
            }
    return out;
}

class AssembledPictures : public MapTest {};

TEST_F(AssembledPictures, WrittenWhenAskedFor) {
    const char* dir = std::getenv("VESSAMINE_LEVEL_PNG_DIR");
    if (!dir) GTEST_SKIP() << "set VESSAMINE_LEVEL_PNG_DIR to a folder to get the pictures";
    M::preProcessed = false;
    M::init(M::sourceFrom(*Library::sharedAssets()));
    RecordingPlan plan;
    plan.secrets = 2;
    plan.altars = 2;
    // One stored portal, so that the levels and the areas show one.
    plan.portals.push(Content::portalXML(Portal::PORTAL, 2, Map::MAIN_DUNGEON));
    plan.zoneOf = [](int l) { return std::min((l - 1) / 3, static_cast<int>(Map::CHAOS)); };
    use(plan);
    struct Row {
        const char* name;
        int level, type;
        uint32_t seed;
    };
    const Row rows[] = {
        {"dungeons", 3, Map::MAIN_DUNGEON, 11u},       {"sewers", 5, Map::MAIN_DUNGEON, 12u},
        {"caves", 8, Map::MAIN_DUNGEON, 13u},          {"chaos", 12, Map::MAIN_DUNGEON, 14u},
        {"pocket", 4, Map::ITEM_DUNGEON, 15u},         {"overworld", Map::OVERWORLD, Map::AREA, 0u},
        {"underworld", Map::UNDERWORLD, Map::AREA, 0u}};
    for (const Row& r : rows) {
        plan.seed = r.seed;
        plan.traps = Content::trapQuantityPerLevel(r.level);
        Map m(r.level, r.type);
        std::string error;
        const std::string path = std::string(dir) + "/" + r.name + "_assembled.png";
        EXPECT_TRUE(PngFile::write(drawLevel(m), path, error)) << error;
    }
    M::preProcessed = false;
}

} // namespace
