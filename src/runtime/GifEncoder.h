#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/GifPalette.h"

class BitmapData;
struct GifFileType;

// Writes an animated GIF89a through giflib: a loop count, one delay for every frame, and
// frames of 32-bit pixels each reduced to its own palette of at most 256 colours. Alpha is
// ignored, so no frame has a transparent colour. Every step answers whether it worked; once
// one fails the file is spoilt and every later step fails too.
class GifEncoder {
  public:
    GifEncoder() = default;
    GifEncoder(const GifEncoder&) = delete;
    GifEncoder& operator=(const GifEncoder&) = delete;
    virtual ~GifEncoder();

    // 0 loops forever; a negative count writes no loop block (the animation plays once).
    void setRepeat(int count) { repeat_ = count; }
    // Kept in whole hundredths of a second, halves rounded upward.
    void setDelay(int milliseconds) { delay_ = hundredths(milliseconds); }
    static int hundredths(int milliseconds) { return (milliseconds + 5) / 10; }

    bool start();
    // The first frame sets the picture's size; a frame of another size is refused.
    bool addFrame(const BitmapData& frame);
    bool finish();
    // The file's bytes, whole once finish has succeeded.
    const std::vector<uint8_t>& stream() const { return bytes_; }

  protected:
    // Where giflib's output goes; false refuses the bytes and spoils the file.
    virtual bool write(const uint8_t* bytes, size_t n);

  private:
    GifFileType* gif_ = nullptr;
    std::vector<uint8_t> bytes_;
    int repeat_ = -1;
    int delay_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool failed_ = false;
    GifPalette palette_;

    static int output(GifFileType* gif, const uint8_t* bytes, int n);
    bool writeScreen(int width, int height);
    bool writeLoop();
    bool writeControl();
    bool writeImage();
    bool close();
    // Marks the file spoilt; false, for the step to answer.
    bool spoil();
};
