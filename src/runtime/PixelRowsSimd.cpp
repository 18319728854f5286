// The vector kernels. One body serves both paths: it is written on GCC vector types of eight
// pixels and inlined into an SSE2 and an AVX2 entry, so each is compiled for its own
// instructions. Red and blue, and green and alpha, share 16-bit lanes as in Argb, where
// every intermediate fits 16 bits, so the vector arithmetic is the scalar arithmetic exactly.
#include "runtime/Argb.h"
#include "runtime/PixelRows.h"

#if defined(__SSE2__)
#include <cstring>
#include <emmintrin.h>

#if !defined(__clang__)
// The vector types never cross a call: every function taking one is inlined.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace {

#define PIXEL_INLINE inline __attribute__((always_inline))
#define PIXEL_INLINE_LAMBDA __attribute__((always_inline))

typedef uint32_t V32 __attribute__((vector_size(32)));
typedef uint16_t V16 __attribute__((vector_size(32)));
constexpr size_t LANES = 8;
constexpr unsigned ALL = 0xFFFFFFFFu; // every byte of a lane mask

PIXEL_INLINE V32 load(const uint32_t* p) {
    V32 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
PIXEL_INLINE void store(uint32_t* p, V32 v) {
    std::memcpy(p, &v, sizeof v);
}
PIXEL_INLINE V32 splat(uint32_t x) {
    return V32{} + x;
}
PIXEL_INLINE V16 lanes16(V32 v) {
    return (V16)v;
}
PIXEL_INLINE V32 lanes32(V16 v) {
    return (V32)v;
}
PIXEL_INLINE V32 mask(V32 a, V32 b) {
    return (V32)(a == b);
}
PIXEL_INLINE V32 select(V32 m, V32 yes, V32 no) {
    return (m & yes) | (~m & no);
}

// One bit per byte of a mask, so four bits a pixel.
PIXEL_INLINE unsigned bits(V32 m) {
    __m128i lo, hi;
    std::memcpy(&lo, &m, 16);
    std::memcpy(&hi, reinterpret_cast<const char*>(&m) + 16, 16);
    return unsigned(_mm_movemask_epi8(lo)) | unsigned(_mm_movemask_epi8(hi)) << 16;
}

// Argb::overOpaque on eight pixels.
PIXEL_INLINE V32 overOpaque8(V32 d, V32 s) {
    V32 a = s >> 24;
    V16 sa = lanes16(a | (a << 16));
    V16 inv = lanes16(splat(0x00FF00FF)) - sa;
    V16 rb = lanes16(s & 0xFF00FF) * sa + lanes16(d & 0xFF00FF) * inv + 0x80;
    V16 ga = (lanes16(s) >> 8) * sa + (lanes16(d) >> 8) * inv + 0x80;
    rb = (rb + (rb >> 8)) >> 8;
    ga = (ga + (ga >> 8)) & 0xFF00;
    return lanes32(rb) | lanes32(ga) | 0xFF000000u;
}

// Lays a block eight pixels at a time by `eight`, which gets the destination's address and
// the source pixels and returns the new pixels. A row's last eight are worked out first, from
// the untouched destination, and stored last, so no row has a scalar tail unless it is
// shorter than eight; those take `one`.
template <class Eight, class One>
PIXEL_INLINE void eachEight(const PixelRows::Block& b, Eight eight, One one) {
    for (size_t y = 0; y < b.height; ++y) {
        uint32_t* d = b.dst + y * b.dstStride;
        const uint32_t* s = b.src + y * b.srcStride;
        if (b.width < LANES) {
            for (size_t i = 0; i < b.width; ++i)
                d[i] = one(d[i], s[i]);
            continue;
        }
        size_t last = b.width - LANES;
        V32 tail = eight(d + last, load(s + last));
        for (size_t i = 0; i < last; i += LANES)
            store(d + i, eight(d + i, load(s + i)));
        store(d + last, tail);
    }
}

PIXEL_INLINE void overOpaqueBody(const PixelRows::Block& b) {
    eachEight(
        b,
        [](const uint32_t* d, V32 s) PIXEL_INLINE_LAMBDA {
            // Runs of solid or empty sprite pixels skip the arithmetic.
            V32 a = s >> 24;
            if (bits(mask(a, splat(255))) == ALL) return s;
            V32 under = load(d);
            if (bits(mask(a, splat(0))) == ALL) return under | 0xFF000000u;
            return overOpaque8(under, s);
        },
        Argb::overOpaque);
}

PIXEL_INLINE void overBody(const PixelRows::Block& b, uint32_t opaque) {
    eachEight(
        b,
        [opaque](const uint32_t* dp, V32 s) PIXEL_INLINE_LAMBDA {
            V32 sa = s >> 24;
            V32 solid = mask(sa, splat(255)), clear = mask(sa, splat(0));
            unsigned solidBits = bits(solid), clearBits = bits(clear);
            if (solidBits == ALL) return s;
            V32 d = load(dp);
            if (clearBits == ALL) return d;
            V32 da = d >> 24;
            V32 full = mask(da, splat(255)), empty = mask(da, splat(0));
            // An opaque backdrop takes the opaque form, an empty one the source; the rest
            // (translucent over translucent) divide, one pixel at a time.
            V32 mixed = select(full, overOpaque8(d, s), s) | opaque;
            V32 out = select(solid, s, select(clear, d, mixed));
            unsigned divide = ~(solidBits | clearBits | bits(full) | bits(empty));
            while (divide) {
                unsigned k = unsigned(__builtin_ctz(divide)) / 4;
                divide &= ~(0xFu << (4 * k));
                out[k] = Argb::over(d[k], s[k]) | opaque;
            }
            return out;
        },
        [opaque](uint32_t d, uint32_t s) { return Argb::putOver(d, s, opaque); });
}

PIXEL_INLINE void mergeBody(const PixelRows::Block& b, const uint32_t m[4], uint32_t opaque) {
    V16 mrb = lanes16(splat(m[2] << 16 | m[0])), mga = lanes16(splat(m[3] << 16 | m[1]));
    V16 whole = lanes16(splat(0x01000100));
    V16 irb = whole - mrb, iga = whole - mga;
    eachEight(
        b,
        [=](const uint32_t* dp, V32 s) PIXEL_INLINE_LAMBDA {
            V32 d = load(dp);
            V16 rb = lanes16(s & 0xFF00FF) * mrb + lanes16(d & 0xFF00FF) * irb;
            V16 ga = (lanes16(s) >> 8) * mga + (lanes16(d) >> 8) * iga;
            return lanes32(rb >> 8) | lanes32(ga & 0xFF00) | opaque;
        },
        [m, opaque](uint32_t d, uint32_t s) { return Argb::merge(d, s, m) | opaque; });
}

void overOpaqueSse2(const PixelRows::Block& b) {
    overOpaqueBody(b);
}
void overSse2(const PixelRows::Block& b, uint32_t opaque) {
    overBody(b, opaque);
}
void mergeSse2(const PixelRows::Block& b, const uint32_t m[4], uint32_t opaque) {
    mergeBody(b, m, opaque);
}

#define PIXEL_AVX2 __attribute__((target("avx2")))
PIXEL_AVX2 void overOpaqueAvx2(const PixelRows::Block& b) {
    overOpaqueBody(b);
}
PIXEL_AVX2 void overAvx2(const PixelRows::Block& b, uint32_t opaque) {
    overBody(b, opaque);
}
PIXEL_AVX2 void mergeAvx2(const PixelRows::Block& b, const uint32_t m[4], uint32_t opaque) {
    mergeBody(b, m, opaque);
}

} // namespace

const PixelRows::Kernels& PixelRows::sse2() {
    static const Kernels k{overOpaqueSse2, overSse2, mergeSse2};
    return k;
}

const PixelRows::Kernels& PixelRows::avx2() {
    static const Kernels k{overOpaqueAvx2, overAvx2, mergeAvx2};
    return k;
}

#else

const PixelRows::Kernels& PixelRows::sse2() {
    return scalar();
}
const PixelRows::Kernels& PixelRows::avx2() {
    return scalar();
}

#endif
