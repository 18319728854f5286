/*
 * Turns a JSON sheet description and its PNG into a SpriteSheet, or into a null pointer and one
 * line of error text. load() reads the text and hands it to parse(), which reads frames first,
 * then the meta block, then the image. The read functions share one Reader and mostly carry on
 * with fallback values after a problem, so parse() has to ask ok() before it relies on what they
 * filled in. Checks that need the image size or the frame count come last, in validate(), and a
 * sheet that fails at any step is dropped whole.
 */
#include "runtime/SpriteSheet.h"
#include "runtime/PngFile.h"
#include <cctype>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

using Json = nlohmann::ordered_json;

namespace {

// Reads typed fields without letting the JSON library throw; the first problem wins.
class Reader {
  public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Doesn't stop the caller. Later failures are often mere results of the first, such as an
    // empty rectangle after a missing width, so they are dropped.
    void fail(const std::string& where, const std::string& what) {
        if (error_.empty()) error_ = file_ + ": " + where + ": " + what;
    }

    // The pointer leads into `parent`'s tree and is valid only while that tree lives. With
    // `required` false a missing key is no error, but a value of the wrong type still is.
    const Json* object(const Json& parent, const char* key, const std::string& where,
                       bool required = true) {
        auto it = parent.find(key);
        if (it == parent.end()) {
            if (required) fail(where, std::string("missing \"") + key + "\"");
            return nullptr;
        }
        if (!it->is_object()) {
            fail(where, std::string("\"") + key + "\" is not an object");
            return nullptr;
        }
        return &*it;
    }

    int integer(const Json& parent, const char* key, const std::string& where, bool required,
                int fallback = 0) {
        auto it = parent.find(key);
        if (it == parent.end()) {
            if (required) fail(where, std::string("missing \"") + key + "\"");
            return fallback;
        }
        if (!it->is_number()) {
            fail(where, std::string("\"") + key + "\" is not a number");
            return fallback;
        }
        double v = it->get<double>();
        // Numbers are judged by value, so 12.0 passes and 12.5 fails. The limit of 1e9 keeps the
        // cast to int in range and lets two values be added later without overflow, since 2e9 is
        // still below 2147483647.
        if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 1e9) {
            fail(where, std::string("\"") + key + "\" is not a whole number");
            return fallback;
        }
        return int(v);
    }

    // Unlike integer(), this reports nothing: a missing, non-numeric or infinite value quietly
    // becomes the fallback.
    double number(const Json& parent, const char* key, double fallback) {
        auto it = parent.find(key);
        if (it == parent.end() || !it->is_number()) return fallback;
        double v = it->get<double>();
        return std::isfinite(v) ? v : fallback;
    }

    // Gives an empty string on failure. An empty string in the file is no error here, so callers
    // that need a real name must test for it themselves.
    std::string string(const Json& parent, const char* key, const std::string& where,
                       bool required) {
        auto it = parent.find(key);
        if (it == parent.end()) {
            if (required) fail(where, std::string("missing \"") + key + "\"");
            return "";
        }
        if (!it->is_string()) {
            fail(where, std::string("\"") + key + "\" is not a string");
            return "";
        }
        return it->get<std::string>();
    }

  private:
    std::string file_;
    std::string error_;
};

void readParts(Reader& rd, const Json& parts, const std::string& where, SpriteSheet::Frame& out) {
    // A wrong shape ends the reading of parts at once, while a missing field inside a part is
    // noted and the loop goes on.
    if (!parts.is_array()) return rd.fail(where, "\"parts\" is not an array");
    for (const Json& p : parts) {
        if (!p.is_object()) return rd.fail(where, "part is not an object");
        SpriteSheet::Part part;
        part.name = rd.string(p, "name", where, true);
        if (const Json* r = rd.object(p, "frame", where)) {
            part.x = rd.integer(*r, "x", where, true);
            part.y = rd.integer(*r, "y", where, true);
            part.w = rd.integer(*r, "w", where, true);
            part.h = rd.integer(*r, "h", where, true);
        }
        if (const Json* o = rd.object(p, "offset", where)) {
            part.offsetX = rd.integer(*o, "x", where, true);
            part.offsetY = rd.integer(*o, "y", where, true);
        }
        if (part.w <= 0 || part.h <= 0) rd.fail(where, "has a part with an empty rectangle");
        out.parts.push_back(std::move(part));
    }
}

// `index` is the frame's place in the file. It serves the error texts, and it is the same number
// that tags and slice keys use to refer to a frame.
void readFrame(Reader& rd, const Json& f, const std::string& name, int index,
               SpriteSheet::Frame& out) {
    std::string where = "frame " + std::to_string(index);
    if (!f.is_object()) {
        rd.fail(where, "is not an object");
        return;
    }
    out.filename = name;
    if (const Json* r = rd.object(f, "frame", where)) {
        out.x = rd.integer(*r, "x", where, true);
        out.y = rd.integer(*r, "y", where, true);
        out.w = rd.integer(*r, "w", where, true);
        out.h = rd.integer(*r, "h", where, true);
    }
    // A packed rectangle that was turned would be drawn lying on its side, so it is refused. A
    // "rotated" that is false or not a boolean passes.
    auto rot = f.find("rotated");
    if (rot != f.end() && rot->is_boolean() && rot->get<bool>())
        rd.fail(where, "rotated frames are not supported");
    // An untrimmed frame is its own source, so these defaults must be set before the optional
    // "sourceSize" may replace them and before the pivot is scaled by them.
    out.sourceW = out.w;
    out.sourceH = out.h;
    if (const Json* s = rd.object(f, "spriteSourceSize", where, false)) {
        out.sourceX = rd.integer(*s, "x", where, false);
        out.sourceY = rd.integer(*s, "y", where, false);
    }
    if (const Json* s = rd.object(f, "sourceSize", where, false)) {
        out.sourceW = rd.integer(*s, "w", where, false, out.w);
        out.sourceH = rd.integer(*s, "h", where, false, out.h);
    }
    // Without a duration a frame gets 33 ms, which gameFrames() turns into one game frame (0.99
    // rounded).
    out.duration = rd.integer(f, "duration", where, false, 33);
    // "origin" is in whole pixels and wins over "pivot", which is a fraction of the source size: a
    // pivot x of 0.5 on a source 33 wide gives 16.5, rounded to 17. The source size must therefore
    // be final by now.
    if (const Json* o = rd.object(f, "origin", where, false)) {
        out.originX = rd.integer(*o, "x", where, true);
        out.originY = rd.integer(*o, "y", where, true);
    } else if (auto p = f.find("pivot"); p != f.end() && p->is_object()) {
        out.originX = int(std::lround(rd.number(*p, "x", 0) * out.sourceW));
        out.originY = int(std::lround(rd.number(*p, "y", 0) * out.sourceH));
    }
    if (auto parts = f.find("parts"); parts != f.end()) readParts(rd, *parts, where, out);
    if (out.w <= 0 || out.h <= 0) rd.fail(where, "has an empty rectangle");
    if (out.duration < 0) rd.fail(where, "has a negative duration");
    // The packed rectangle has to fit into the untrimmed frame: sourceX 4 with w 20 needs a
    // sourceW of at least 24.
    if (out.sourceX < 0 || out.sourceY < 0 || out.sourceX + out.w > out.sourceW ||
        out.sourceY + out.h > out.sourceH)
        rd.fail(where, "spriteSourceSize lies outside sourceSize");
}

// The image name goes back through `imageName`, not into the sheet, because parse() still has to
// check it before it builds a path from it.
void readMeta(Reader& rd, const Json& meta, SpriteSheet& sheet, std::string& imageName) {
    imageName = rd.string(meta, "image", "meta", true);
    auto ph = meta.find("placeholder");
    // Optional, and anything but a JSON true counts as false without an error.
    sheet.placeholder = ph != meta.end() && ph->is_boolean() && ph->get<bool>();
    if (auto tags = meta.find("frameTags"); tags != meta.end()) {
        if (!tags->is_array()) return rd.fail("meta", "\"frameTags\" is not an array");
        int i = 0;
        for (const Json& t : *tags) {
            std::string where = "frame tag " + std::to_string(i++);
            if (!t.is_object()) return rd.fail(where, "is not an object");
            SpriteSheet::Tag tag;
            tag.name = rd.string(t, "name", where, true);
            // Both ends are frame indexes and `to` is included; validate() checks them against the
            // frame count.
            tag.from = rd.integer(t, "from", where, true);
            tag.to = rd.integer(t, "to", where, true);
            if (tag.name.empty()) rd.fail(where, "has an empty name");
            sheet.tags.push_back(tag);
        }
    }
    // Each slice carries a list of keys, one rectangle per named frame. An empty list is accepted,
    // a missing one is not.
    if (auto slices = meta.find("slices"); slices != meta.end()) {
        if (!slices->is_array()) return rd.fail("meta", "\"slices\" is not an array");
        int i = 0;
        for (const Json& s : *slices) {
            std::string where = "slice " + std::to_string(i++);
            if (!s.is_object()) return rd.fail(where, "is not an object");
            SpriteSheet::Slice slice;
            slice.name = rd.string(s, "name", where, true);
            auto keys = s.find("keys");
            if (keys == s.end() || !keys->is_array())
                return rd.fail(where, "has no \"keys\" array");
            for (const Json& k : *keys) {
                if (!k.is_object()) return rd.fail(where, "key is not an object");
                SpriteSheet::SliceKey key;
                key.frame = rd.integer(k, "frame", where, true);
                if (const Json* b = rd.object(k, "bounds", where)) {
                    key.x = rd.integer(*b, "x", where, true);
                    key.y = rd.integer(*b, "y", where, true);
                    key.w = rd.integer(*b, "w", where, true);
                    key.h = rd.integer(*b, "h", where, true);
                }
                // The pivot is measured from the corner of the key's bounds, not from the frame's
                // corner; validate() adds the two.
                if (const Json* p = rd.object(k, "pivot", where, false)) {
                    key.pivotX = rd.integer(*p, "x", where, false);
                    key.pivotY = rd.integer(*p, "y", where, false);
                }
                slice.keys.push_back(key);
            }
            sheet.slices.push_back(std::move(slice));
        }
    }
}

// Everything the library relies on, checked once here.
void validate(Reader& rd, const SpriteSheet& sheet) {
    // Needs `sheet.image` to be set, as its size is read for each frame. The loop ends after the
    // first frame at fault, since one error is all that is kept.
    const int n = int(sheet.frames.size());
    for (int i = 0; i < n && rd.ok(); ++i) {
        const auto& f = sheet.frames[i];
        if (f.x < 0 || f.y < 0 || f.x + f.w > sheet.image->width() ||
            f.y + f.h > sheet.image->height())
            rd.fail("frame " + std::to_string(i) + " (" + f.filename + ")",
                    "lies outside the " + std::to_string(sheet.image->width()) + "x" +
                        std::to_string(sheet.image->height()) + " image");
        for (const auto& p : f.parts)
            if (p.x < 0 || p.y < 0 || p.x + p.w > sheet.image->width() ||
                p.y + p.h > sheet.image->height())
                rd.fail("frame " + std::to_string(i) + " (" + f.filename + ") part " + p.name,
                        "lies outside the image");
    }
    for (const auto& t : sheet.tags) {
        // With 8 frames, 0..7 passes and 0..8 fails. A sheet without frames can't have a tag at
        // all.
        if (t.from < 0 || t.to < t.from || t.to >= n)
            rd.fail("frame tag " + t.name, "frames " + std::to_string(t.from) + ".." +
                                               std::to_string(t.to) + " are outside 0.." +
                                               std::to_string(n - 1));
    }
    for (const auto& s : sheet.slices) {
        for (const auto& k : s.keys) {
            std::string where = "slice " + s.name + " key of frame " + std::to_string(k.frame);
            if (k.frame < 0 || k.frame >= n) {
                rd.fail(where, "names no frame");
                // Must skip the rest, because the index is used on `sheet.frames` just below.
                continue;
            }
            if (k.w < 0 || k.h < 0) rd.fail(where, "has a negative size");
            // A key with no area covers nothing, so neither its position nor its pivot is checked,
            // yet it stays in the slice.
            if (k.w == 0 || k.h == 0) continue;
            const auto& f = sheet.frames[k.frame];
            // Key bounds lie in the untrimmed frame, hence the test against sourceW and sourceH
            // and not the image. The pivot must fall on a pixel inside: in a frame 32 wide, a key
            // at x 20 with w 12 just fits, but a pivotX of 12 gives 32 and fails.
            int px = k.x + k.pivotX, py = k.y + k.pivotY;
            if (k.x < 0 || k.y < 0 || k.x + k.w > f.sourceW || k.y + k.h > f.sourceH || px < 0 ||
                py < 0 || px >= f.sourceW || py >= f.sourceH)
                rd.fail(where, "lies outside the " + std::to_string(f.sourceW) + "x" +
                                   std::to_string(f.sourceH) + " frame");
        }
    }
}

std::string folderOf(const std::string& path) {
    // "art/hero.json" gives "art" and a bare "hero.json" gives ".", so that parse() can always
    // append a slash and the image name.
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

int SpriteSheet::gameFrames(int durationMs) {
    // Rounds to the nearest frame at 30 per second: 100 ms gives 3 and 50 ms gives 2 (1.5 rounded
    // up). A duration of 0 still gives 1, so no frame is skipped.
    long frames = std::lround(double(durationMs) * 30.0 / 1000.0);
    return frames < 1 ? 1 : int(frames);
}

bool SpriteSheet::isClassName(const std::string& name) {
    // Takes "Bat_2" and refuses "bat", "Bat-2" and the empty name, which must be ruled out before
    // the first letter is read.
    if (name.empty() || name[0] < 'A' || name[0] > 'Z') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// `error` is written on failure only and is not cleared on success, so callers should go by the
// returned pointer.
std::shared_ptr<SpriteSheet> SpriteSheet::load(const std::string& jsonPath, std::string& error) {
    std::ifstream in(jsonPath, std::ios::binary);
    if (!in) {
        error = jsonPath + ": cannot open file";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), jsonPath, folderOf(jsonPath), error);
}

// When `image` is given, no PNG is read, but meta.image is still required and the frames are still
// checked against the given picture.
std::shared_ptr<SpriteSheet> SpriteSheet::parse(const std::string& jsonText,
                                                const std::string& jsonPath,
                                                const std::string& imageFolder, std::string& error,
                                                std::shared_ptr<BitmapData> image) {
    // The false turns off exceptions, so bad text comes back as a discarded value.
    Json root = Json::parse(jsonText, nullptr, false);
    if (root.is_discarded()) {
        error = jsonPath + ": not valid JSON";
        return nullptr;
    }
    if (!root.is_object()) {
        error = jsonPath + ": the top level is not an object";
        return nullptr;
    }
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->jsonPath = jsonPath;
    Reader rd(jsonPath);

    auto frames = root.find("frames");
    if (frames == root.end()) {
        rd.fail("top level", "missing \"frames\"");
    } else if (frames->is_array()) {
        int i = 0;
        for (const Json& f : *frames) {
            SpriteSheet::Frame frame;
            // A missing or non-text "filename" leaves the name empty without an error. `f` is
            // tested for being an object first, as readFrame() has not yet checked it.
            std::string name = f.is_object() && f.contains("filename") && f["filename"].is_string()
                                   ? f["filename"].get<std::string>()
                                   : "";
            readFrame(rd, f, name, i++, frame);
            sheet->frames.push_back(frame);
        }
    } else if (frames->is_object()) {
        int i = 0;
        // In this form the key is the frame's name. The ordered JSON type keeps the keys in file
        // order; sorted keys would shift the indexes that tags and slices refer to.
        for (auto it = frames->begin(); it != frames->end(); ++it) {
            SpriteSheet::Frame frame;
            readFrame(rd, it.value(), it.key(), i++, frame);
            sheet->frames.push_back(frame);
        }
    } else {
        rd.fail("top level", "\"frames\" is neither an array nor an object");
    }
    std::string imageName;
    if (const Json* meta = rd.object(root, "meta", "top level"))
        readMeta(rd, *meta, *sheet, imageName);
    // Has to come before the image name is used, which stays empty if the meta block is missing.
    if (!rd.ok()) {
        error = rd.error();
        return nullptr;
    }
    // The name is joined to the sheet's folder, so "../a.png" and "/a.png" are refused while
    // "img/a.png" passes. Two dots anywhere count, so "a..b.png" is refused too.
    if (imageName.empty() || imageName.find("..") != std::string::npos || imageName[0] == '/') {
        error = jsonPath + ": meta.image \"" + imageName + "\" must name a file beside the sheet";
        return nullptr;
    }
    sheet->imagePath = imageFolder + "/" + imageName;
    if (image) {
        sheet->image = std::move(image);
    } else {
        std::string pngError;
        sheet->image = PngFile::read(sheet->imagePath, pngError);
        if (!sheet->image) {
            error = jsonPath + ": image " + pngError;
            return nullptr;
        }
    }
    validate(rd, *sheet);
    if (!rd.ok()) {
        error = rd.error();
        return nullptr;
    }
    return sheet;
}
