// The vector kernels. One body serves every path: it is written on GCC vector types and
// inlined into each path's entries, so each is compiled for its own instructions and width.
// Red and blue, and green and alpha, share 16-bit lanes as in Argb, where every intermediate
// fits 16 bits, so the vector arithmetic is the scalar arithmetic exactly.
#include "runtime/Argb.h"
#include "runtime/PixelRows.h"

#if defined(__SSE2__)
#include <cstring>
#include <emmintrin.h>

// The vector types never cross a call: every function taking one is inlined.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wunknown-warning-option"
#endif
#pragma GCC diagnostic ignored "-Wpsabi"

#define PIXEL_INLINE static inline __attribute__((always_inline))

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
    PIXEL_INLINE void store(uint32_t* p, const V32& v) { std::memcpy(p, &v, sizeof v); }
    PIXEL_INLINE V32 splat(uint32_t x) { return V32{} + x; }
    PIXEL_INLINE V16 lanes16(const V32& v) { return (V16)v; }
    PIXEL_INLINE V32 lanes32(const V16& v) { return (V32)v; }
    PIXEL_INLINE V32 mask(const V32& a, const V32& b) { return (V32)(a == b); }
    PIXEL_INLINE V32 select(const V32& m, const V32& yes, const V32& no) {
        return (m & yes) | (~m & no);
    }

    // Whether every lane has its top bit set.
    PIXEL_INLINE bool allTop(const V32& m) {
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
    PIXEL_INLINE uint64_t bits(const V32& m) {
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
    PIXEL_INLINE bool binaryAlpha(const V32& p) { return allTop((((p >> 24) + 1) & 0xFE) - 1); }
    // Every bit of a lane set where its top bit is (the solid ones among binary alphas).
    PIXEL_INLINE V32 topBit(const V32& p) { return (V32)((S32)p >> 31); }

    // Argb::overOpaque on a vector.
    PIXEL_INLINE V32 overOpaque(const V32& d, const V32& s) {
        V32 a = s >> 24;
        V16 sa = lanes16(a | (a << 16));
        V16 inv = lanes16(splat(0x00FF00FF)) - sa;
        V16 rb = lanes16(s & 0xFF00FF) * sa + lanes16(d & 0xFF00FF) * inv + 0x80;
        V16 ga = (lanes16(s) >> 8) * sa + (lanes16(d) >> 8) * inv + 0x80;
        rb = (rb + (rb >> 8)) >> 8;
        ga = (ga + (ga >> 8)) & 0xFF00;
        return lanes32(rb) | lanes32(ga) | 0xFF000000u;
    }

    // Lays a block a vector at a time by op.many, which gets the destination's address and
    // the source pixels and returns the new pixels. A row's last vector is worked out first,
    // from the untouched destination, and stored last, so rows need no scalar tail; a row
    // narrower than a vector takes half vectors, and below four pixels op.one.
    template <class Op> PIXEL_INLINE void each(const PixelRows::Block b, const Op& op) {
        const size_t width = b.width, height = b.height;
        if (width == 0) return;
        if (Op::SOLID_COPIES && solid(b)) {
            for (size_t y = 0; y < height; ++y)
                std::memcpy(b.dst + y * b.dstStride, b.src + y * b.srcStride, width * 4);
            return;
        }
        if (width < N) {
            if constexpr (BYTES > 16) {
                Lanes<BYTES / 2>::each(b, op);
            } else {
                for (size_t y = 0; y < height; ++y)
                    for (size_t i = 0; i < width; ++i) {
                        uint32_t& d = b.dst[y * b.dstStride + i];
                        d = op.one(d, b.src[y * b.srcStride + i]);
                    }
            }
            return;
        }
        for (size_t y = 0; y < height; ++y) {
            uint32_t* d = b.dst + y * b.dstStride;
            const uint32_t* s = b.src + y * b.srcStride;
            size_t last = width - N;
            V32 tail = op.template many<Lanes>(d + last, load(s + last));
            for (size_t i = 0; i < last; i += N)
                store(d + i, op.template many<Lanes>(d + i, load(s + i)));
            store(d + last, tail);
        }
    }
    // Whether every source pixel is solid (alpha 255). An opaque picture, where a copy will
    // do, is read once; anything else shows itself within a row.
    PIXEL_INLINE bool solid(const PixelRows::Block& b) {
        for (size_t y = 0; y < b.height; ++y) {
            const uint32_t* s = b.src + y * b.srcStride;
            V32 both = splat(0xFF000000u);
            size_t i = 0;
            for (; i + N <= b.width; i += N)
                both &= load(s + i);
            for (; i < b.width; ++i)
                both &= s[i];
            if (!allTop(mask(both >> 24, splat(255)))) return false;
        }
        return true;
    }
    // The bits that bits() can set.
    static constexpr uint64_t lowBits() {
        return BYTES == 64 ? ~uint64_t(0) : (uint64_t(1) << BYTES) - 1;
    }
};

#define PIXEL_MEMBER inline __attribute__((always_inline))

// The kernels' work on one vector of lanes L (many) and on one pixel (one).
struct OverOpaque {
    // A solid source comes out unchanged, so a block of them is a copy.
    static constexpr bool SOLID_COPIES = true;
    // No early way out for solid or clear runs: the test costs more than the arithmetic.
    template <class L>
    PIXEL_MEMBER typename L::V32 many(const uint32_t* dp, const typename L::V32& s) const {
        typename L::V32 d = L::load(dp);
        return L::overOpaque(d, s);
    }
    uint32_t one(uint32_t d, uint32_t s) const { return Argb::overOpaque(d, s); }
};

struct Over {
    static constexpr bool SOLID_COPIES = true;
    uint32_t opaque;
    template <class L>
    PIXEL_MEMBER typename L::V32 many(const uint32_t* dp, const typename L::V32& s) const {
        using V32 = typename L::V32;
        V32 d = L::load(dp);
        if (L::binaryAlpha(s)) return L::select(L::topBit(s), s, d);
        V32 sa = s >> 24, da = d >> 24;
        V32 solid = L::mask(sa, L::splat(255)), clear = L::mask(sa, L::splat(0));
        V32 full = L::mask(da, L::splat(255)), empty = L::mask(da, L::splat(0));
        // An opaque backdrop takes the opaque form, an empty one the source; the rest
        // (translucent over translucent) divide, one pixel at a time.
        V32 mixed = L::select(full, L::overOpaque(d, s), s) | opaque;
        V32 out = L::select(solid, s, L::select(clear, d, mixed));
        for (uint64_t divide = ~L::bits(solid | clear | full | empty) & L::lowBits(); divide;) {
            unsigned k = unsigned(__builtin_ctzll(divide)) / 4;
            divide &= ~(uint64_t(0xF) << (4 * k));
            out[k] = Argb::over(d[k], s[k]) | opaque;
        }
        return out;
    }
    uint32_t one(uint32_t d, uint32_t s) const { return Argb::putOver(d, s, opaque); }
};

struct Merge {
    static constexpr bool SOLID_COPIES = false;
    uint32_t m[4]; // a copy, which no store to the destination can change
    uint32_t opaque;
    template <class L>
    PIXEL_MEMBER typename L::V32 many(const uint32_t* dp, const typename L::V32& s) const {
        using V16 = typename L::V16;
        V16 mrb = L::lanes16(L::splat(m[2] << 16 | m[0]));
        V16 mga = L::lanes16(L::splat(m[3] << 16 | m[1]));
        V16 whole = L::lanes16(L::splat(0x01000100));
        typename L::V32 d = L::load(dp);
        V16 rb = L::lanes16(s & 0xFF00FF) * mrb + L::lanes16(d & 0xFF00FF) * (whole - mrb);
        V16 ga = (L::lanes16(s) >> 8) * mga + (L::lanes16(d) >> 8) * (whole - mga);
        return L::lanes32(rb >> 8) | L::lanes32(ga & 0xFF00) | opaque;
    }
    uint32_t one(uint32_t d, uint32_t s) const { return Argb::merge(d, s, m) | opaque; }
};

// A path's entries: the bodies above compiled for its instructions at its width.
#define PIXEL_PATH(name, attributes, bytes)                                                        \
    namespace name {                                                                               \
    attributes void overOpaque(const PixelRows::Block& b) {                                        \
        Lanes<bytes>::each(b, OverOpaque{});                                                       \
    }                                                                                              \
    attributes void over(const PixelRows::Block& b, uint32_t opaque) {                             \
        Lanes<bytes>::each(b, Over{opaque});                                                       \
    }                                                                                              \
    attributes void merge(const PixelRows::Block& b, const uint32_t m[4], uint32_t opaque) {       \
        Lanes<bytes>::each(b, Merge{{m[0], m[1], m[2], m[3]}, opaque});                            \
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
