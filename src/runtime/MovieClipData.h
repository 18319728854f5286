#pragma once
#include "runtime/BitmapData.h"
#include "runtime/FrameLabel.h"
#include "runtime/Point.h"
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The shared description of an animated clip: per frame, the bitmaps it shows with their
// offsets from the clip's origin and its named points; and the frame labels. One description
// serves every clip made from it (a sprite sheet loads once).
class MovieClipData {
  public:
    struct Part {
        std::shared_ptr<BitmapData> bitmap;
        double x = 0;
        double y = 0;
        std::string name;
    };
    struct Frame {
        std::vector<Part> parts;
        std::vector<std::pair<std::string, Point>> points;
    };
    std::vector<Frame> frames;
    std::vector<FrameLabel> labels;
};
