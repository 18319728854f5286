#pragma once
#include "runtime/BitmapData.h"
#include "runtime/MovieClipData.h"
#include "runtime/Point.h"
#include "runtime/Rectangle.h"
#include "runtime/SpriteSheet.h"
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One class of the asset library (a clip or a bitmap): its frames laid out on the 30 fps
// timeline, its frame labels and its named points. Clips and bitmaps are made from it;
// it is shared and never changed after loading.
class AssetClass {
  public:
    // A named piece of a frame, shown as its own child.
    struct Part {
        std::string name;
        std::shared_ptr<BitmapData> image;
        int x = 0, y = 0; // clip coordinates
    };
    struct Frame {
        std::shared_ptr<BitmapData> image; // held frames share one image; never changed
        int x = 0, y = 0; // where the image's top-left corner sits in clip coordinates
        std::vector<std::pair<std::string, Point>> points; // named points, clip coordinates
        std::vector<Part> parts; // when there are any, the children instead of the image
    };
    struct Label {
        std::string name;
        int frame = 1; // 1-based timeline frame
    };

    std::string name;
    std::string sheetPath; // the JSON it came from, for messages
    bool placeholder = false;
    bool bitmap = false; // a one-frame class named by its frame, not by a tag
    std::vector<Frame> frames;
    std::vector<Label> labels;
    // The same frames as the display runtime's clip description, shared by every clip made.
    std::shared_ptr<const MovieClipData> clipData;

    int totalFrames() const { return int(frames.size()); }
    // 1-based frame of a label, 0 when the class has no such label.
    int frameOfLabel(const std::string& label) const;
    // The named point on a 1-based frame, or null when the frame has none.
    const Point* point(int frame, const std::string& pointName) const;
    // The image rectangle of a 1-based frame in clip coordinates (empty when out of range).
    Rectangle bounds(int frame) const;

    // Turns a checked sheet into its classes (tags with capitalised names, and frames named
    // like classes outside every tag). False with a message naming the file on a bad layout.
    static bool fromSheet(const SpriteSheet& sheet, std::vector<std::shared_ptr<AssetClass>>& out,
                          std::string& error);
};
