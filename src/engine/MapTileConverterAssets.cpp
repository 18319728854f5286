// MapTileConverter's pictures taken from the asset library.
#include "engine/MapTileConverter.h"
#include "runtime/AssetLibrary.h"

// Wraps the library in two callbacks, one filling in a picture and its offset for a name and
// frame, the other counting a name's frames. Both hold only the library's address, so it must
// outlive the returned source.
MapTileConverter::GraphicSource MapTileConverter::sourceFrom(const AssetLibrary& library) {
    GraphicSource source;
    const AssetLibrary* lib = &library;
    source.picture = [lib](const std::string& name, int frame, Graphic& out) {
        if (name.empty() || !lib->has(name)) return false;
        auto c = lib->find(name);
        if (!c || frame < 1 || frame > c->totalFrames()) return false;
        // Frames count from 1: frame 1 reads frames[0].
        const AssetClass::Frame& f = c->frames[static_cast<size_t>(frame - 1)];
        if (!f.image) return false;
        out.bitmap = f.image;
        out.offsetX = f.x;
        out.offsetY = f.y;
        return true;
    };
    source.frameCount = [lib](const std::string& name) {
        if (!lib->has(name)) return 0;
        auto c = lib->find(name);
        return c ? c->totalFrames() : 0;
    };
    return source;
}
