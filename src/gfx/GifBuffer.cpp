#include "gfx/GifBuffer.h"

#include <string>

#include "Game.h"
#include "runtime/DisplayObject.h"
#include "runtime/GifEncoder.h"
#include "ui/Console.h"
#include "ui/FileManager.h"

GifBuffer::GifBuffer(int width, int height, int duration, std::shared_ptr<DisplayObject> target,
                     Game* game)
    : width(width), height(height), duration(duration > 0 ? duration : 1),
      target(std::move(target)), game(game),
      makeEncoder([] { return std::make_unique<GifEncoder>(); }) {}

GifBuffer::~GifBuffer() = default;

// The ring is made on the first switch-on: a play screen that never records holds none.
void GifBuffer::activate() {
    if (ring_.empty()) ring_.assign(size_t(duration), BitmapData(width, height, false, BLACK));
    active = true;
}

void GifBuffer::deactivate() {
    active = false;
    first_ = count_ = 0;
}

void GifBuffer::record(double x, double y) {
    if (!active || !target) return;
    BitmapData& f = nextSlot();
    f.fillRect(f.rect(), BLACK);
    matrix_.setTo(1, 0, 0, 1, -x, -y);
    matrix_.scale(SCALE, SCALE);
    f.draw(*target, matrix_);
}

// The slot after the newest; when the ring is full that is the oldest, which it replaces.
BitmapData& GifBuffer::nextSlot() {
    if (count_ < ring_.size()) return ring_[(first_ + count_++) % ring_.size()];
    BitmapData& oldest = ring_[first_];
    first_ = (first_ + 1) % ring_.size();
    return oldest;
}

bool GifBuffer::save() {
    if (count_ == 0) {
        say("no animation has been recorded");
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!encode(bytes)) {
        say("could not make anim.gif");
        return false;
    }
    FileManager::save(bytes, "anim.gif");
    return true;
}

// The encoder's answer for every frame and for the finish is checked.
bool GifBuffer::encode(std::vector<uint8_t>& bytes) const {
    const std::unique_ptr<GifEncoder> encoder = makeEncoder ? makeEncoder() : nullptr;
    if (!encoder) return false;
    encoder->setRepeat(0);
    encoder->setDelay(DELAY_MS);
    if (!encoder->start()) return false;
    for (size_t i = 0; i < count_; ++i)
        if (!encoder->addFrame(frame(i))) return false;
    if (!encoder->finish()) return false;
    bytes = encoder->stream();
    return !bytes.empty();
}

void GifBuffer::say(const std::string& line) const {
    if (game && game->console) game->console->print(line);
}
