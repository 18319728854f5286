/*
 * Builds an animated GIF in memory through giflib. The order is start, addFrame for each picture,
 * then finish. The first frame fixes the size and writes the screen and loop blocks; each frame
 * then adds a control block and an image with its own palette. giflib hands its bytes to output,
 * which passes them to the virtual write. Both the steps and output set failed_, and once it is
 * set no more bytes are accepted.
 */
#include "runtime/GifEncoder.h"

#include <gif_lib.h>

#include "runtime/BitmapData.h"

namespace {

constexpr int COLOUR_RESOLUTION = 8;
// The application block browsers read the loop count from.
constexpr char LOOP_APPLICATION[] = "NETSCAPE2.0";
constexpr int LOOP_SUB_BLOCK = 1;

} // namespace

GifEncoder::~GifEncoder() {
    // A subclass's part is already destroyed here, so a trailer written now goes to this class's
    // own write, not to an override. Calling finish beforehand avoids that.
    if (gif_) close();
}

int GifEncoder::output(GifFileType* gif, const uint8_t* bytes, int n) {
    // UserData is the pointer start gave to EGifOpen. Returning 0 instead of n tells giflib that
    // the write failed.
    auto* self = static_cast<GifEncoder*>(gif->UserData);
    if (self->failed_ || n < 0 || !self->write(bytes, size_t(n))) {
        self->failed_ = true;
        return 0;
    }
    return n;
}

bool GifEncoder::write(const uint8_t* bytes, size_t n) {
    bytes_.insert(bytes_.end(), bytes, bytes + n);
    return true;
}

bool GifEncoder::start() {
    if (gif_ || failed_) return false;
    bytes_.clear();
    int error = 0;
    gif_ = EGifOpen(this, &GifEncoder::output, &error);
    if (!gif_) return spoil();
    // The loop and control extensions belong to GIF89a, and the version must be set before
    // writeScreen sends the header.
    EGifSetGifVersion(gif_, true);
    return true;
}

bool GifEncoder::addFrame(const BitmapData& frame) {
    if (!gif_ || failed_) return false;
    // width_ stays 0 until writeScreen stores the size, so it also tells whether a frame has been
    // accepted.
    const bool first = width_ == 0;
    if (first && (frame.width() <= 0 || frame.height() <= 0 ||
                  !writeScreen(frame.width(), frame.height()) || !writeLoop()))
        return spoil();
    if (!first && (frame.width() != width_ || frame.height() != height_)) return spoil();
    palette_.reduce(frame);
    if (!writeControl() || !writeImage()) return spoil();
    return !failed_;
}

// A file without frames is no animation.
bool GifEncoder::finish() {
    if (!gif_ || failed_ || width_ == 0) {
        // A failed file is still closed, as that is what frees giflib's memory.
        if (gif_) close();
        return spoil();
    }
    return close() && !failed_;
}

bool GifEncoder::spoil() {
    failed_ = true;
    return false;
}

// Frames carry their own palettes, so the screen has none.
bool GifEncoder::writeScreen(int width, int height) {
    width_ = width;
    height_ = height;
    return EGifPutScreenDesc(gif_, width, height, COLOUR_RESOLUTION, 0, nullptr) == GIF_OK;
}

bool GifEncoder::writeLoop() {
    if (repeat_ < 0) return true;
    // The count goes low byte first: 300 is 0x012C and is written as 0x2C, 0x01.
    const uint8_t count[3] = {LOOP_SUB_BLOCK, uint8_t(repeat_ & 0xFF),
                              uint8_t(repeat_ >> 8 & 0xFF)};
    return EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif_, sizeof LOOP_APPLICATION - 1, LOOP_APPLICATION) == GIF_OK &&
           EGifPutExtensionBlock(gif_, sizeof count, count) == GIF_OK &&
           EGifPutExtensionTrailer(gif_) == GIF_OK;
}

bool GifEncoder::writeControl() {
    GraphicsControlBlock control{};
    // A finished frame stays in place; the next one is opaque and covers the whole picture, so
    // nothing needs clearing.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay_;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType block[4];
    const size_t n = EGifGCBToExtension(&control, block);
    return EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, int(n), block) == GIF_OK;
}

// The frame's own palette, padded to the power of two a colour table needs, then its rows.
bool GifEncoder::writeImage() {
    const auto& colours = palette_.colours();
    // Five colours need 3 bits, so the table gets 8 entries. giflib makes no map whose size is not
    // a power of two.
    const int size = 1 << GifBitSize(int(colours.size()));
    ColorMapObject* map = GifMakeMapObject(size, nullptr);
    if (!map) return false;
    for (size_t i = 0; i < colours.size(); ++i)
        map->Colors[i] =
            GifColorType{uint8_t(colours[i] >> 16), uint8_t(colours[i] >> 8), uint8_t(colours[i])};
    const bool described = EGifPutImageDesc(gif_, 0, 0, width_, height_, false, map) == GIF_OK;
    // giflib keeps its own copy of the map, so this one can go whether or not the call worked.
    GifFreeMapObject(map);
    if (!described) return false;
    auto* row = const_cast<GifPixelType*>(palette_.indices().data());
    for (int y = 0; y < height_; ++y, row += width_)
        if (EGifPutLine(gif_, row, width_) != GIF_OK) return false;
    return true;
}

// giflib frees the file whatever happens; a trailer the sink refused spoils it all the same.
bool GifEncoder::close() {
    int error = 0;
    const bool closed = EGifCloseFile(gif_, &error) == GIF_OK;
    // Cleared so that the destructor does not close the file a second time.
    gif_ = nullptr;
    if (!closed) failed_ = true;
    return closed;
}
