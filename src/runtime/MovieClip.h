#pragma once
#include "runtime/FrameLabel.h"
#include "runtime/MovieClipData.h"
#include "runtime/Sprite.h"
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// An animated clip: a timeline of frames (counted from 1), each showing its own child display
// objects and carrying named points, with frame labels. A clip of several frames plays when
// made, one frame per frame event, wrapping from the last frame to the first; children added
// by code stay across frames, above the timeline's.
class MovieClip : public Sprite {
  public:
    struct Frame {
        std::vector<std::shared_ptr<DisplayObject>> children;
        // Points of frames made by hand; a described clip reads its description's.
        std::map<std::string, Point> points;
    };

    // One empty frame.
    MovieClip();
    // Frames built from a shared description; each clip gets its own bitmap children.
    explicit MovieClip(std::shared_ptr<const MovieClipData> data);
    MovieClip(std::vector<Frame> frames, std::vector<FrameLabel> labels = {});
    ~MovieClip() override;

    int currentFrame() const { return current_; }
    int totalFrames() const { return int(frames_.size()); }
    // The label of the current frame or, failing that, of the nearest labelled frame before
    // it; "" when there is none.
    std::string currentLabel() const;
    // The label set on exactly the current frame, or "".
    std::string currentFrameLabel() const;
    const std::vector<FrameLabel>& currentLabels() const { return labels_; }
    // The frame a label names, 0 when it names none.
    int frameOfLabel(const std::string& label) const;
    bool isPlaying() const { return playing_; }

    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    // Frame numbers are clamped to 1..totalFrames; an unknown label changes nothing and
    // returns false.
    void gotoAndStop(int frame);
    bool gotoAndStop(const std::string& label);
    void gotoAndPlay(int frame);
    bool gotoAndPlay(const std::string& label);
    void nextFrame();
    void prevFrame();

    // A named point of the current frame in the clip's coordinates, or null.
    const Point* namedPoint(const std::string& name) const;
    bool hasNamedPoint(const std::string& name) const { return namedPoint(name) != nullptr; }

    // Runs when the playhead arrives on the frame (by playing or by a goto).
    void addFrameScript(int frame, std::function<void(MovieClip&)> script);

    // One tick of the timeline; the stage calls it for every clip before the frame event.
    void advanceFrame();

    // Children added by code and every frame script dropped, the timeline's own kept: what a
    // clip given out again must lose first.
    void dropCodeAdditions();

  private:
    std::vector<Frame> frames_;
    std::shared_ptr<const MovieClipData> data_;
    std::vector<bool> built_;
    std::vector<FrameLabel> labels_;
    int current_ = 1;
    bool playing_ = false;
    // The frame whose children are shown, 0 before the first.
    int shown_ = 0;
    int showGeneration_ = 0;
    // Shared so that a running script outlives its replacement, without copying it.
    std::map<int, std::shared_ptr<const std::function<void(MovieClip&)>>> scripts_;

    void start();
    Frame& frameAt(int n);
    void show(int n);
};
