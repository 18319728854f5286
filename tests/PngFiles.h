/*
 * Walks libpng through its sequential read of a PNG held in memory: header, conversions, pixels,
 * then the trailing chunks, in that order. An error raised during the read yields an empty Png, 0
 * by 0.
 */
#pragma once
// PNG files in tests: a file as libpng reads it back, its size, its text chunks and its
// pixels as 0xAARRGGBB.
#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <png.h>

struct Png {
    int width = 0, height = 0;
    std::vector<std::pair<std::string, std::string>> texts;
    // Row by row from the top left: pixel (x, y) is at y * width + x.
    std::vector<uint32_t> argb;
};

// The file as libpng reads it: its size, its text chunks and its pixels.
inline Png readPng(const std::string& bytes) {
    Png out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    struct Source {
        const std::string* bytes;
        size_t at;
    } source{&bytes, 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    png_set_read_fn(png, &source, [](png_structp p, png_bytep to, png_size_t n) {
        auto* s = static_cast<Source*>(png_get_io_ptr(p));
        // The callback can't report a short count, so it must raise an error: at 8 of 10 bytes, a
        // request for 4 fails.
        if (s->at + n > s->bytes->size()) png_error(p, "short file");
        std::copy_n(s->bytes->data() + s->at, n, to);
        s->at += n;
    });
    png_read_info(png, info);
    out.width = int(png_get_image_width(png, info));
    out.height = int(png_get_image_height(png, info));
    // These conversions must precede png_read_update_info; colour images then come out as the four
    // 8-bit channels the row buffer assumes, opaque where the file has no alpha.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    std::vector<uint8_t> rows(size_t(out.width) * size_t(out.height) * 4);
    std::vector<png_bytep> pointers;
    for (int y = 0; y < out.height; ++y)
        pointers.push_back(rows.data() + size_t(y) * size_t(out.width) * 4);
    png_read_image(png, pointers.data());
    // Text chunks may follow the pixels, so this comes before png_get_text.
    png_read_end(png, info);
    png_textp text = nullptr;
    int count = 0;
    png_get_text(png, info, &text, &count);
    for (int i = 0; i < count; ++i)
        out.texts.emplace_back(text[i].key, text[i].text);
    // Bytes 11 22 33 FF (hex) become 0xFF112233.
    for (size_t i = 0; i < rows.size(); i += 4)
        out.argb.push_back(uint32_t(rows[i + 3]) << 24 | uint32_t(rows[i]) << 16 |
                           uint32_t(rows[i + 1]) << 8 | rows[i + 2]);
    png_destroy_read_struct(&png, &info, nullptr);
    return out;
}
