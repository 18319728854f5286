// The scalar reference kernels and the choice of path.
#include "runtime/PixelRows.h"
#include "runtime/Argb.h"
#include <atomic>
#include <iterator>

namespace {

// Strides count pixels, not bytes: with width 3 and stride 10, row 2 covers pixels 20 to 22 and
// the gap between rows is untouched. A zero width or height writes nothing.
template <class F> void eachPixel(const PixelRows::Block& b, F pixel) {
    for (size_t y = 0; y < b.height; ++y) {
        uint32_t* d = b.dst + y * b.dstStride;
        const uint32_t* s = b.src + y * b.srcStride;
        for (size_t i = 0; i < b.width; ++i)
            d[i] = pixel(d[i], s[i]);
    }
}

void overOpaqueScalar(const PixelRows::Block& b) {
    eachPixel(b, Argb::overOpaque);
}

void overScalar(const PixelRows::Block& b, uint32_t opaque) {
    eachPixel(b, [opaque](uint32_t d, uint32_t s) { return Argb::putOver(d, s, opaque); });
}

// The lambda holds m as a pointer, so the four factors are read again for each pixel.
void mergeScalar(const PixelRows::Block& b, const uint32_t m[4], uint32_t opaque) {
    eachPixel(b, [m, opaque](uint32_t d, uint32_t s) { return Argb::merge(d, s, m) | opaque; });
}

PixelRows::Path widest() {
    if (PixelRows::supports(PixelRows::Path::AVX512)) return PixelRows::Path::AVX512;
    if (PixelRows::supports(PixelRows::Path::AVX2)) return PixelRows::Path::AVX2;
    if (PixelRows::supports(PixelRows::Path::SSE2)) return PixelRows::Path::SSE2;
    return PixelRows::Path::SCALAR;
}

// The processor is asked once, at the first call. The atomic lets use() switch paths while other
// threads draw; relaxed order is enough because the value publishes no other data.
std::atomic<PixelRows::Path>& chosen() {
    static std::atomic<PixelRows::Path> path{widest()};
    return path;
}

} // namespace

const PixelRows::Kernels& PixelRows::scalar() {
    static const Kernels k{overOpaqueScalar, overScalar, mergeScalar};
    return k;
}

// On other processors the vector cases are compiled out and fall to the default, leaving only
// SCALAR.
bool PixelRows::supports(Path p) {
    switch (p) {
    case Path::SCALAR:
        return true;
#if defined(__x86_64__) || defined(__i386__)
    case Path::SSE2:
        return __builtin_cpu_supports("sse2");
    case Path::AVX2:
        return __builtin_cpu_supports("avx2");
    case Path::AVX512:
        return __builtin_cpu_supports("avx512bw");
#endif
    default:
        return false;
    }
}

const PixelRows::Kernels& PixelRows::kernels(Path p) {
    if (!supports(p)) return scalar();
    switch (p) {
    case Path::SSE2:
        return sse2();
    case Path::AVX2:
        return avx2();
    case Path::AVX512:
        return avx512();
    default:
        return scalar();
    }
}

const PixelRows::Kernels& PixelRows::active() {
    // Indexed by the Path value, so entries must follow the enum's order. An unsupported path's
    // entry holds the scalar kernels, and later calls need no processor check.
    static const Kernels* const table[] = {&scalar(), &kernels(Path::SSE2), &kernels(Path::AVX2),
                                           &kernels(Path::AVX512)};
    static_assert(std::size(table) == size_t(Path::AVX512) + 1, "a table entry for every path");
    return *table[int(chosen().load(std::memory_order_relaxed))];
}

PixelRows::Path PixelRows::activePath() {
    return chosen().load(std::memory_order_relaxed);
}

bool PixelRows::use(Path p) {
    if (!supports(p)) return false;
    // Kernels already obtained from active() stay valid and unchanged; only later calls see the
    // new path.
    chosen().store(p, std::memory_order_relaxed);
    return true;
}
