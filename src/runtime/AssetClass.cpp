/*
 * Cuts a sprite sheet into shared classes and answers questions about their frames. fromSheet
 * gathers the tags that name classes, has build lay out each one's frames on the timeline, hangs
 * the remaining tags on those classes as labels, and then turns untagged frames with class names
 * into bitmaps. toClipData copies frames and labels into the display form, so it has to run once
 * both are final. The caller's list grows only at the very end, so a sheet that fails leaves it as
 * it was.
 */
#include "runtime/AssetClass.h"
#include <algorithm>
#include <map>
#include <set>

// Labels are sorted by frame once loaded, so a name used twice gives its earliest frame.
int AssetClass::frameOfLabel(const std::string& label) const {
    for (const auto& l : labels)
        if (l.name == label) return l.frame;
    return 0;
}

const Point* AssetClass::point(int frame, const std::string& pointName) const {
    // Frame 0, which frameOfLabel gives for an unknown label, ends here as null instead of
    // indexing before the vector.
    if (frame < 1 || frame > totalFrames()) return nullptr;
    for (const auto& p : frames[frame - 1].points)
        if (p.first == pointName) return &p.second;
    return nullptr;
}

Rectangle AssetClass::bounds(int frame) const {
    if (frame < 1 || frame > totalFrames() || !frames[frame - 1].image) return Rectangle();
    const Frame& f = frames[frame - 1];
    return Rectangle(f.x, f.y, f.image->width(), f.image->height());
}

namespace {

// Nothing is clipped here: the rectangle must lie wholly inside src, or the row copy reads past
// its pixels.
std::shared_ptr<BitmapData> crop(const BitmapData& src, int x, int y, int w, int h) {
    auto out = std::make_shared<BitmapData>(w, h, true, 0);
    for (int row = 0; row < h; ++row) {
        const uint32_t* from = src.data() + size_t(y + row) * src.width() + x;
        std::copy(from, from + w, out->data() + size_t(row) * w);
    }
    return out;
}

// The key of a slice in force on sheet frame f of a class starting at `from`: the latest
// key at or before f, not reaching back before the class.
const SpriteSheet::SliceKey* keyAt(const SpriteSheet::Slice& s, int from, int f) {
    const SpriteSheet::SliceKey* best = nullptr;
    // On equal frames the later listed key wins. With a class starting at 4 and keys at 2, 5 and
    // 9, frame 7 gets the key at 5, and frame 4 gets none because 2 lies before the class.
    for (const auto& k : s.keys)
        if (k.frame >= from && k.frame <= f && (!best || k.frame >= best->frame)) best = &k;
    return best;
}

// Appends sheet frames from..to, 0-based and both included, to c. c.bitmap must be set beforehand,
// since it decides about points and repeats.
void build(const SpriteSheet& sheet, AssetClass& c, int from, int to,
           std::map<int, std::shared_ptr<BitmapData>>& images) {
    for (int i = from; i <= to; ++i) {
        const auto& sf = sheet.frames[i];
        auto& img = images[i];
        if (!img) img = crop(*sheet.image, sf.x, sf.y, sf.w, sf.h);
        AssetClass::Frame frame;
        frame.image = img;
        // Moves the origin to (0, 0): sourceX 3 with originX 10 puts the left edge at -7. Parts
        // and points are shifted by the same origin, so they stay lined up with the image.
        frame.x = sf.sourceX - sf.originX;
        frame.y = sf.sourceY - sf.originY;
        for (const auto& p : sf.parts)
            frame.parts.push_back({p.name, crop(*sheet.image, p.x, p.y, p.w, p.h),
                                   p.offsetX - sf.originX, p.offsetY - sf.originY});
        if (!c.bitmap) {
            for (const auto& s : sheet.slices) {
                const auto* k = keyAt(s, from, i);
                // A key of zero size hides the point from its frame on, until a later key with a
                // size brings it back.
                if (!k || k->w == 0 || k->h == 0) continue;
                frame.points.emplace_back(
                    s.name, Point(k->x + k->pivotX - sf.originX, k->y + k->pivotY - sf.originY));
            }
        }
        // A clip frame is repeated for as long as its duration lasts, and the repeats share one
        // image pointer. A bitmap gets one frame whatever its duration.
        int n = c.bitmap ? 1 : SpriteSheet::gameFrames(sf.duration);
        for (int r = 0; r < n; ++r)
            c.frames.push_back(frame);
    }
}

std::shared_ptr<const MovieClipData> toClipData(const AssetClass& c) {
    auto data = std::make_shared<MovieClipData>();
    for (const auto& f : c.frames) {
        MovieClipData::Frame frame;
        // A frame without parts becomes a single unnamed child showing the whole image.
        if (f.parts.empty()) frame.parts.push_back({f.image, double(f.x), double(f.y), ""});
        for (const auto& p : f.parts)
            frame.parts.push_back({p.image, double(p.x), double(p.y), p.name});
        frame.points = f.points;
        data->frames.push_back(std::move(frame));
    }
    for (const auto& l : c.labels)
        data->labels.emplace_back(l.name, l.frame);
    return data;
}

} // namespace

bool AssetClass::fromSheet(const SpriteSheet& sheet, std::vector<std::shared_ptr<AssetClass>>& out,
                           std::string& error) {
    const std::string& file = sheet.jsonPath;
    std::vector<const SpriteSheet::Tag*> classTags;
    // Marks frames inside a class tag, so that the last pass does not also make bitmaps of them.
    std::vector<bool> tagged(sheet.frames.size(), false);
    std::set<std::string> names;
    for (const auto& t : sheet.tags) {
        if (!SpriteSheet::isClassName(t.name)) continue;
        if (!names.insert(t.name).second) {
            error = file + ": class " + t.name + " is defined twice";
            return false;
        }
        // Both ends belong to a range: 0..4 and 4..7 clash on frame 4, while 0..3 and 4..7 do not.
        for (const auto* o : classTags)
            if (t.from <= o->to && o->from <= t.to) {
                error = file + ": classes " + o->name + " and " + t.name + " share frames";
                return false;
            }
        classTags.push_back(&t);
        for (int i = t.from; i <= t.to; ++i)
            tagged[i] = true;
    }
    std::map<int, std::shared_ptr<BitmapData>> images;
    std::vector<std::shared_ptr<AssetClass>> made;
    // made is filled in the order of classTags, so one index serves both when labels look for
    // their owner.
    for (const auto* t : classTags) {
        auto c = std::make_shared<AssetClass>();
        c->name = t->name;
        c->sheetPath = file;
        c->placeholder = sheet.placeholder;
        build(sheet, *c, t->from, t->to, images);
        made.push_back(c);
    }
    // Labels: every other tag labels the first timeline frame of its range in its class.
    for (const auto& t : sheet.tags) {
        if (SpriteSheet::isClassName(t.name)) continue;
        size_t owner = classTags.size();
        // The whole tag has to fit inside one class. Bitmap classes are not in this list, so a
        // label over an untagged frame is refused as well.
        for (size_t i = 0; i < classTags.size(); ++i)
            if (t.from >= classTags[i]->from && t.to <= classTags[i]->to) owner = i;
        if (owner == classTags.size()) {
            error = file + ": frame label \"" + t.name + "\" (frames " + std::to_string(t.from) +
                    ".." + std::to_string(t.to) + ") lies in no class";
            return false;
        }
        // Counts timeline frames, not sheet frames: if the two sheet frames before the label last
        // 2 and 3 game frames, it lands on 1 + 2 + 3 = 6. This has to match the repeats made in
        // build.
        int frame = 1;
        for (int i = classTags[owner]->from; i < t.from; ++i)
            frame += SpriteSheet::gameFrames(sheet.frames[i].duration);
        made[owner]->labels.push_back({t.name, frame});
    }
    for (auto& c : made)
        std::stable_sort(c->labels.begin(), c->labels.end(),
                         [](const Label& a, const Label& b) { return a.frame < b.frame; });
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        const auto& f = sheet.frames[i];
        // names still holds the tag classes, so a frame may not reuse the name of one either.
        if (tagged[i] || !SpriteSheet::isClassName(f.filename)) continue;
        if (!names.insert(f.filename).second) {
            error = file + ": class " + f.filename + " is defined twice";
            return false;
        }
        auto c = std::make_shared<AssetClass>();
        c->name = f.filename;
        c->sheetPath = file;
        c->placeholder = sheet.placeholder;
        c->bitmap = true;
        build(sheet, *c, int(i), int(i), images);
        made.push_back(c);
    }
    for (auto& c : made)
        c->clipData = toClipData(*c);
    out.insert(out.end(), made.begin(), made.end());
    return true;
}
