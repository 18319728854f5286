/*
 * Moves a playhead over frames by swapping display children: gotos, steps and ticks all end in
 * show, which takes out the old frame's children, puts in the new ones and runs the frame's
 * script. The constructors fill frames_, built_ and labels_ first, since start reads them and
 * shows frame 1. Clips of several frames are also listed in Broadcast::CLIPS until destroyed.
 */
#include "runtime/MovieClip.h"
#include "runtime/Bitmap.h"
#include "runtime/Broadcast.h"
#include <algorithm>
#include <span>

MovieClip::MovieClip() {
    frames_.resize(1);
    built_.assign(1, true);
    start();
}

MovieClip::MovieClip(std::shared_ptr<const MovieClipData> data) : data_(std::move(data)) {
    // A null or empty description still gives one frame, so frame 1 exists for show and the clamps
    // to 1..totalFrames hold.
    frames_.resize(std::max<size_t>(1, data_ ? data_->frames.size() : 0));
    built_.assign(frames_.size(), false);
    if (data_) labels_ = data_->labels;
    // Every frame is built with the clip, so playing it later takes nothing from the heap.
    for (int n = 1; n <= totalFrames(); ++n)
        frameAt(n);
    start();
}

MovieClip::MovieClip(std::vector<Frame> frames, std::vector<FrameLabel> labels)
    : frames_(std::move(frames)), labels_(std::move(labels)) {
    if (frames_.empty()) frames_.resize(1);
    built_.assign(frames_.size(), true);
    start();
}

MovieClip::~MovieClip() {
    // Single-frame clips come through here too, although start never added them.
    Broadcast::remove(Broadcast::CLIPS, this);
}

void MovieClip::start() {
    // currentLabel stops at the first label past the playhead, so it needs them sorted. Stability
    // keeps the given order within a frame: with "a" then "b" on frame 3, currentLabel gives "b"
    // and currentFrameLabel "a".
    std::stable_sort(labels_.begin(), labels_.end(),
                     [](const FrameLabel& a, const FrameLabel& b) { return a.frame < b.frame; });
    playing_ = frames_.size() > 1;
    if (frames_.size() > 1) Broadcast::add(Broadcast::CLIPS, this);
    show(1);
}

MovieClip::Frame& MovieClip::frameAt(int n) {
    size_t i = size_t(n - 1);
    // Built once, so later visits return the same Bitmap objects; show compares children by
    // pointer.
    if (!built_[i]) {
        built_[i] = true;
        if (data_ && i < data_->frames.size()) {
            const auto& src = data_->frames[i];
            frames_[i].children.reserve(src.parts.size());
            for (const auto& part : src.parts) {
                auto b = std::make_shared<Bitmap>(part.bitmap);
                b->x = part.x;
                b->y = part.y;
                b->name = part.name;
                frames_[i].children.push_back(b);
            }
        }
    }
    return frames_[i];
}

void MovieClip::show(int n) {
    // Set before any child changes, so listeners and the frame's script already see the new frame
    // number.
    current_ = n;
    // Listeners of the removals and additions may move the playhead again; the later move
    // wins and this one stops.
    const int generation = ++showGeneration_;
    // A frame's children never change once built, and frames_ never grows.
    std::span<const std::shared_ptr<DisplayObject>> previous;
    if (shown_ > 0) previous = frames_[size_t(shown_ - 1)].children;
    const auto& next = frameAt(n).children;
    shown_ = n;
    for (const auto& old : previous) {
        // A child shared by both frames stays in place, and one that code has moved to another
        // parent is left there.
        if (std::find(next.begin(), next.end(), old) != next.end() || old->parent() != this)
            continue;
        removeChild(old.get());
        if (showGeneration_ != generation) return;
    }
    // Timeline children sit beneath those added by code, in frame order.
    int index = 0;
    for (const auto& c : next) {
        addChildAt(c, index++);
        if (showGeneration_ != generation) return;
    }
    auto it = scripts_.find(n);
    // A goto to the frame already shown gets here too and runs its script again.
    if (it != scripts_.end()) {
        auto script = it->second;
        (*script)(*this);
    }
}

std::string MovieClip::currentLabel() const {
    std::string label;
    // With labels on frames 1 and 5, frame 4 gives the first and frame 5 the second.
    for (const auto& l : labels_) {
        if (l.frame > current_) break;
        label = l.name;
    }
    return label;
}

std::string MovieClip::currentFrameLabel() const {
    for (const auto& l : labels_)
        if (l.frame == current_) return l.name;
    return "";
}

int MovieClip::frameOfLabel(const std::string& label) const {
    for (const auto& l : labels_)
        if (l.name == label) return l.frame;
    return 0;
}

void MovieClip::gotoAndStop(int frame) {
    // Set before show, so a play() or stop() in the target frame's script has the last word.
    playing_ = false;
    show(std::clamp(frame, 1, totalFrames()));
}

bool MovieClip::gotoAndStop(const std::string& label) {
    int f = frameOfLabel(label);
    if (f == 0) return false;
    gotoAndStop(f);
    return true;
}

void MovieClip::gotoAndPlay(int frame) {
    playing_ = true;
    show(std::clamp(frame, 1, totalFrames()));
}

bool MovieClip::gotoAndPlay(const std::string& label) {
    int f = frameOfLabel(label);
    if (f == 0) return false;
    gotoAndPlay(f);
    return true;
}

void MovieClip::nextFrame() {
    // On the last frame this shows the same frame again, and it stops a playing clip.
    gotoAndStop(std::min(current_ + 1, totalFrames()));
}

void MovieClip::prevFrame() {
    gotoAndStop(std::max(current_ - 1, 1));
}

const Point* MovieClip::namedPoint(const std::string& name) const {
    const size_t i = size_t(current_ - 1);
    // A described frame's points stay in the description; a later point of the same name wins.
    if (data_ && i < data_->frames.size()) {
        const auto& points = data_->frames[i].points;
        for (auto it = points.rbegin(); it != points.rend(); ++it)
            if (it->first == name) return &it->second;
        return nullptr;
    }
    const Frame& f = frames_[i];
    auto it = f.points.find(name);
    return it == f.points.end() ? nullptr : &it->second;
}

// The number is not clamped, so a script outside 1..totalFrames never runs. One added to the
// current frame waits for the next arrival there.
void MovieClip::addFrameScript(int frame, std::function<void(MovieClip&)> script) {
    if (script)
        scripts_[frame] =
            std::make_shared<const std::function<void(MovieClip&)>>(std::move(script));
    else
        scripts_.erase(frame);
}

void MovieClip::advanceFrame() {
    // A single-frame clip stays put even after play(), so its script does not rerun on each tick.
    if (!playing_ || totalFrames() <= 1) return;
    show(current_ >= totalFrames() ? 1 : current_ + 1);
}

void MovieClip::dropCodeAdditions() {
    scripts_.clear();
    static const std::vector<std::shared_ptr<DisplayObject>> none;
    const auto& timeline = shown_ > 0 ? frames_[size_t(shown_ - 1)].children : none;
    // Going from the top down, a removal does not shift the indexes still to be visited.
    for (int i = numChildren(); i-- > 0;) {
        // A removal's listeners may take others with it.
        if (i >= numChildren()) continue;
        const auto& child = children()[size_t(i)];
        if (std::find(timeline.begin(), timeline.end(), child) == timeline.end()) removeChildAt(i);
    }
}
