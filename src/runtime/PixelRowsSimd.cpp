// The vector kernels. One body serves every path: it is written on GCC vector types and
// inlined into each path's entries, so each is compiled for its own instructions and width.
// Red and blue, and green and alpha, share 16-bit lanes as in Argb, where every intermediate
// fits 16 bits, so the vector arithmetic is the scalar arithmetic exactly.
#include "runtime/Argb.h"
#include "runtime/PixelRows.h"

#if defined(__SSE2__)
#include <cstring>
#include <emmintrin.h>

#if !defined(__clang__)
// The vector types never cross a call: every function taking one is inlined.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#define PIXEL_INLINE static inline __attribute__((always_inline))
#define PIXEL_INLINE_LAMBDA __attribute__((always_inline))

namespace {

// Vectors of one width: pixels, their 16-bit halves, and pixels as signed numbers.
template <size_t BYTES> struct Vectors;
#define PIXEL_VECTORS(bytes)                                                                       \
    template <> struct Vectors<bytes> {                                                            \
        typedef uint32_t V32 __attribute__((vector_size(bytes)));                                  \
        typedef uint16_t V16 __attribute__((vector_size(bytes)));                                  \
        typedef int32_t S32 __attribute__((vector_size(bytes)));                                   \
    };
PIXEL_VECTORS(16)
PIXEL_VECTORS(32)
PIXEL_VECTORS(64)

// The kernels on vectors of BYTES bytes, BYTES / 4 pixels.
template <size_t BYTES> struct Lanes {
    using V32 = typename Vectors<BYTES>::V32;
    using V16 = typename Vectors<BYTES>::V16;
    using S32 = typename Vectors<BYTES>::S32;
    static constexpr size_t N = BYTES / 4;

    PIXEL_INLINE V32 load(const uint32_t* p) {
        V32 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    PIXEL_INLINE void store(uint32_t* p, V32 v) { std::memcpy(p, &v, sizeof v); }
    PIXEL_INLINE V32 splat(uint32_t x) { return V32{} + x; }
    PIXEL_INLINE V16 lanes16(V32 v) { return (V16)v; }
    PIXEL_INLINE V32 lanes32(V16 v) { return (V32)v; }
    PIXEL_INLINE V32 mask(V32 a, V32 b) { return (V32)(a == b); }
    PIXEL_INLINE V32 select(V32 m, V32 yes, V32 no) { return (m & yes) | (~m & no); }

    // Whether every lane has its top bit set.
    PIXEL_INLINE bool allTop(V32 m) {
        __m128i acc;
        std::memcpy(&acc, &m, 16);
        for (size_t i = 16; i < BYTES; i += 16) {
            __m128i part;
            std::memcpy(&part, reinterpret_cast<const char*>(&m) + i, 16);
            acc = _mm_and_si128(acc, part);
        }
        return (_mm_movemask_epi8(acc) & 0x8888) == 0x8888;
    }
    // One bit per byte of a mask, so four bits a pixel.
    PIXEL_INLINE uint64_t bits(V32 m) {
        uint64_t out = 0;
        for (size_t i = 0; i < BYTES; i += 16) {
            __m128i part;
            std::memcpy(&part, reinterpret_cast<const char*>(&m) + i, 16);
            out |= uint64_t(unsigned(_mm_movemask_epi8(part))) << i;
        }
        return out;
    }

    // Whether every alpha is 0 or 255, as most of pixel art's are: such pixels take the
    // source or keep the destination without arithmetic. (a + 1) & 0xFE is 0 just for
    // those, and 0 - 1 alone sets the top bit.
    PIXEL_INLINE bool binaryAlpha(V32 p) { return allTop((((p >> 24) + 1) & 0xFE) - 1); }
    // Every bit of a lane set where its top bit is (the solid ones among binary alphas).
    PIXEL_INLINE V32 topBit(V32 p) { return (V32)((S32)p >> 31); }

    // Argb::overOpaque on a vector.
    PIXEL_INLINE V32 overOpaque(V32 d, V32 s) {
        V32 a = s >> 24;
        V16 sa = lanes16(a | (a << 16));
        V16 inv = lanes16(splat(0x00FF00FF)) - sa;
        V16 rb = lanes16(s & 0xFF00FF) * sa + lanes16(d & 0xFF00FF) * inv + 0x80;
        V16 ga = (lanes16(s) >> 8) * sa + (lanes16(d) >> 8) * inv + 0x80;
        rb = (rb + (rb >> 8)) >> 8;
        ga = (ga + (ga >> 8)) & 0xFF00;
        return lanes32(rb) | lanes32(ga) | 0xFF000000u;
    }

    // Lays a block a vector at a time by `many`, which gets the destination's address and
    // the source pixels and returns the new pixels. A row's last vector is worked out first,
    // from the untouched destination, and stored last, so no row has a scalar tail unless it
    // is narrower than a vector; those take `one`.
    template <class Many, class One>
    PIXEL_INLINE void eachVector(const PixelRows::Block b, Many many, One one) {
        const size_t width = b.width, height = b.height;
        for (size_t y = 0; y < height; ++y) {
            uint32_t* d = b.dst + y * b.dstStride;
            const uint32_t* s = b.src + y * b.srcStride;
            if (width < N) {
                for (size_t i = 0; i < width; ++i)
                    d[i] = one(d[i], s[i]);
                continue;
            }
            size_t last = width - N;
            V32 tail = many(d + last, load(s + last));
            for (size_t i = 0; i < last; i += N)
                store(d + i, many(d + i, load(s + i)));
            store(d + last, tail);
        }
    }

    PIXEL_INLINE void overOpaqueBlock(const PixelRows::Block& b) {
        eachVector(
            b,
            [](const uint32_t* dp, V32 s) PIXEL_INLINE_LAMBDA {
                V32 d = load(dp);
                if (binaryAlpha(s)) return select(topBit(s), s, d | 0xFF000000u);
                return overOpaque(d, s);
            },
            Argb::overOpaque);
    }

    PIXEL_INLINE void overBlock(const PixelRows::Block& b, uint32_t opaque) {
        eachVector(
            b,
            [opaque](const uint32_t* dp, V32 s) PIXEL_INLINE_LAMBDA {
                V32 d = load(dp);
                if (binaryAlpha(s)) return select(topBit(s), s, d);
                V32 sa = s >> 24, da = d >> 24;
                V32 solid = mask(sa, splat(255)), clear = mask(sa, splat(0));
                V32 full = mask(da, splat(255)), empty = mask(da, splat(0));
                // An opaque backdrop takes the opaque form, an empty one the source; the rest
                // (translucent over translucent) divide, one pixel at a time.
                V32 mixed = select(full, overOpaque(d, s), s) | opaque;
                V32 out = select(solid, s, select(clear, d, mixed));
                for (uint64_t divide = ~bits(solid | clear | full | empty) & lowBits(); divide;) {
                    unsigned k = unsigned(__builtin_ctzll(divide)) / 4;
                    divide &= ~(uint64_t(0xF) << (4 * k));
                    out[k] = Argb::over(d[k], s[k]) | opaque;
                }
                return out;
            },
            [opaque](uint32_t d, uint32_t s) { return Argb::putOver(d, s, opaque); });
    }
    // The bits that bits() can set.
    static constexpr uint64_t lowBits() {
        return BYTES == 64 ? ~uint64_t(0) : (uint64_t(1) << BYTES) - 1;
    }

    PIXEL_INLINE void mergeBlock(const PixelRows::Block& b, const uint32_t m[4], uint32_t opaque) {
        V16 mrb = lanes16(splat(m[2] << 16 | m[0])), mga = lanes16(splat(m[3] << 16 | m[1]));
        V16 whole = lanes16(splat(0x01000100));
        V16 irb = whole - mrb, iga = whole - mga;
        eachVector(
            b,
            [=](const uint32_t* dp, V32 s) PIXEL_INLINE_LAMBDA {
                V32 d = load(dp);
                V16 rb = lanes16(s & 0xFF00FF) * mrb + lanes16(d & 0xFF00FF) * irb;
                V16 ga = (lanes16(s) >> 8) * mga + (lanes16(d) >> 8) * iga;
                return lanes32(rb >> 8) | lanes32(ga & 0xFF00) | opaque;
            },
            [m, opaque](uint32_t d, uint32_t s) { return Argb::merge(d, s, m) | opaque; });
    }
};

// A path's entries: the bodies above compiled for its instructions at its width.
#define PIXEL_PATH(name, attributes, bytes)                                                        \
    namespace name {                                                                               \
    attributes void overOpaque(const PixelRows::Block& b) {                                        \
        Lanes<bytes>::overOpaqueBlock(b);                                                          \
    }                                                                                              \
    attributes void over(const PixelRows::Block& b, uint32_t opaque) {                             \
        Lanes<bytes>::overBlock(b, opaque);                                                        \
    }                                                                                              \
    attributes void merge(const PixelRows::Block& b, const uint32_t m[4], uint32_t opaque) {       \
        Lanes<bytes>::mergeBlock(b, m, opaque);                                                    \
    }                                                                                              \
    const PixelRows::Kernels kernels{overOpaque, over, merge};                                     \
    }

PIXEL_PATH(sse2, , 16)
PIXEL_PATH(avx2, __attribute__((target("avx2"))), 32)
PIXEL_PATH(avx512, __attribute__((target("avx512bw"))), 64)

} // namespace

const PixelRows::Kernels& PixelRows::sse2() {
    return ::sse2::kernels;
}
const PixelRows::Kernels& PixelRows::avx2() {
    return ::avx2::kernels;
}
const PixelRows::Kernels& PixelRows::avx512() {
    return ::avx512::kernels;
}

#else

const PixelRows::Kernels& PixelRows::sse2() {
    return scalar();
}
const PixelRows::Kernels& PixelRows::avx2() {
    return scalar();
}
const PixelRows::Kernels& PixelRows::avx512() {
    return scalar();
}

#endif
