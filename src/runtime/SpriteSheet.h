#pragma once
#include "runtime/BitmapData.h"
#include <memory>
#include <string>
#include <vector>

// One sprite sheet as a pixel editor exports it: a PNG plus JSON with frames (rectangles,
// durations, origins), frame tags and slices. Loading checks everything the asset library
// relies on, so a bad sheet fails at start-up with a message naming its file.
class SpriteSheet {
  public:
    // A named piece of a frame drawn apart, so the frame shows as several children.
    struct Part {
        std::string name;
        int x = 0, y = 0, w = 0, h = 0; // rectangle in the sheet image
        int offsetX = 0, offsetY = 0;   // its top-left corner in the frame's source pixels
    };
    struct Frame {
        std::string filename;
        int x = 0, y = 0, w = 0, h = 0; // rectangle in the sheet image
        int sourceX = 0, sourceY = 0;   // where the rectangle sits in the untrimmed source
        int sourceW = 0, sourceH = 0;   // untrimmed source size
        int originX = 0, originY = 0;   // registration point in source pixels
        int duration = 33;              // milliseconds
        std::vector<Part> parts;        // none: the frame is its one rectangle
    };
    struct Tag {
        std::string name;
        int from = 0, to = 0; // sheet frame indices, inclusive
    };
    struct SliceKey {
        int frame = 0;
        int x = 0, y = 0, w = 0, h = 0; // in source pixels; zero size ends the slice
        int pivotX = 0, pivotY = 0;
    };
    struct Slice {
        std::string name;
        std::vector<SliceKey> keys;
    };

    std::string jsonPath;
    std::string imagePath;
    std::vector<Frame> frames;
    std::vector<Tag> tags;
    std::vector<Slice> slices;
    bool placeholder = false;
    std::shared_ptr<BitmapData> image;

    // Reads the JSON file and the image it names (relative to the JSON's folder).
    static std::shared_ptr<SpriteSheet> load(const std::string& jsonPath, std::string& error);
    // Parses JSON text; the image is read from `imageFolder` unless `image` is given.
    static std::shared_ptr<SpriteSheet> parse(const std::string& jsonText,
                                              const std::string& jsonPath,
                                              const std::string& imageFolder, std::string& error,
                                              std::shared_ptr<BitmapData> image = nullptr);

    // Game frames a sheet frame fills at 30 fps: its duration rounded, at least one.
    static int gameFrames(int durationMs);
    // Class tags start with a capital letter; any other tag is a frame label.
    static bool isClassName(const std::string& name);
};
