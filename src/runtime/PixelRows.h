#pragma once
#include <cstddef>
#include <cstdint>

// The row kernels under the bitmap copies and draws. Each has a scalar form, the reference,
// and vector forms for SSE2 (every x86-64), AVX2 and AVX-512 (BW); all give the same pixels
// bit for bit. The widest form the processor runs is chosen at first use; use() forces
// another.
class PixelRows {
  public:
    enum class Path { SCALAR, SSE2, AVX2, AVX512 };

    // A rectangle of pixels to lay over another: height rows of width pixels, each row
    // stride pixels after the one before. The two never overlap.
    struct Block {
        uint32_t* dst;
        size_t dstStride;
        const uint32_t* src;
        size_t srcStride;
        size_t width, height;
    };

    struct Kernels {
        // dst = Argb::overOpaque(dst, src).
        void (*overOpaque)(const Block& b);
        // dst = Argb::putOver(dst, src, opaque).
        void (*over)(const Block& b, uint32_t opaque);
        // dst = Argb::merge(dst, src, m) | opaque, m in blue, green, red, alpha order and
        // each at most 256.
        void (*merge)(const Block& b, const uint32_t m[4], uint32_t opaque);
    };

    // One row of n pixels as a block.
    static Block row(uint32_t* dst, const uint32_t* src, size_t n) {
        return {dst, n, src, n, n, 1};
    }

    static bool supports(Path p);
    // The kernels of one path; the scalar ones where the processor lacks it.
    static const Kernels& kernels(Path p);
    static const Kernels& active();
    static Path activePath();
    // Makes p the path of every later copy and draw; false (and no change) when unsupported.
    static bool use(Path p);

  private:
    static const Kernels& scalar();
    static const Kernels& sse2();
    static const Kernels& avx2();
    static const Kernels& avx512();
};
