/*
 * Turns PNG data into a BitmapData and back through libpng's simplified API, with a byte vector in
 * B, G, R, A order between the two. Reading goes from a path to the whole file in memory, then
 * through a signature check and header parse to a shared last step that checks the size, decodes
 * and converts. Writing encodes to a string first and only then opens the target. One png_image
 * carries libpng's state through each direction, and each failure puts its reason in the caller's
 * error string.
 */
#include "runtime/PngFile.h"
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <png.h>
#include <vector>

namespace {

// libpng's simplified API with BGRA bytes gives 0xAARRGGBB words on little-endian hosts;
// the byte order is handled explicitly so big-endian hosts read the same colours.
void bytesToArgb(const std::vector<uint8_t>& bgra, BitmapData& out) {
    uint32_t* dst = out.data();
    size_t n = size_t(out.width()) * out.height();
    for (size_t i = 0; i < n; ++i) {
        // Pixels are packed without row padding, so pixel i starts at byte i * 4. Bytes 10 20 30
        // FF (hex) become 0xFF302010. The casts come before the shifts because an int shifted by
        // 24 could run into its sign bit.
        const uint8_t* p = &bgra[i * 4];
        dst[i] = uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
}

std::vector<uint8_t> argbToBytes(const BitmapData& in) {
    size_t n = size_t(in.width()) * in.height();
    std::vector<uint8_t> bgra(n * 4);
    const uint32_t* src = in.data();
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = src[i];
        bgra[i * 4 + 0] = uint8_t(c);
        bgra[i * 4 + 1] = uint8_t(c >> 8);
        bgra[i * 4 + 2] = uint8_t(c >> 16);
        bgra[i * 4 + 3] = uint8_t(c >> 24);
    }
    return bgra;
}

// Expects an image whose header has just been read, and releases libpng's state on the paths that
// fail.
std::shared_ptr<BitmapData> finish(png_image& image, const std::string& name, std::string& error) {
    // The size comes from the file's header, so it is checked before any buffer is sized from it.
    // At the limit of 4096 by 4096 the buffer takes 64 MiB.
    if (image.width == 0 || image.height == 0 || image.width > PngFile::MAX_SIDE ||
        image.height > PngFile::MAX_SIDE) {
        error = name + ": image size " + std::to_string(image.width) + "x" +
                std::to_string(image.height) + " is not allowed";
        png_image_free(&image);
        return nullptr;
    }
    // The format must be set before the size is computed and the pixels are read, since both
    // follow it: libpng converts palette, grey or 16-bit images to these four bytes.
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        error = name + ": not a readable PNG (" + image.message + ")";
        png_image_free(&image);
        return nullptr;
    }
    auto bitmap = std::make_shared<BitmapData>(int(image.width), int(image.height), true, 0);
    bytesToArgb(buffer, *bitmap);
    return bitmap;
}

} // namespace

std::shared_ptr<BitmapData> PngFile::decode(const uint8_t* bytes, size_t size,
                                            const std::string& name, std::string& error) {
    png_image image;
    // libpng requires a zeroed structure with the version filled in before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // The length test comes first because the signature compare reads eight bytes. Nothing has
    // been allocated yet, so this return needs no free.
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) {
        error = name + ": not a PNG file";
        return nullptr;
    }
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        error = name + ": not a readable PNG (" + image.message + ")";
        png_image_free(&image);
        return nullptr;
    }
    return finish(image, name, error);
}

std::shared_ptr<BitmapData> PngFile::read(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open file";
        return nullptr;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    return decode(bytes.data(), bytes.size(), path, error);
}

bool PngFile::encode(const BitmapData& bitmap, std::string& out, std::string& error) {
    if (bitmap.width() <= 0 || bitmap.height() <= 0) {
        error = "cannot encode an empty bitmap as PNG";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(bitmap.width());
    image.height = png_uint_32(bitmap.height());
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> bgra = argbToBytes(bitmap);
    png_alloc_size_t size = 0;
    // With no buffer this call only works out how many bytes the PNG needs and leaves that in
    // size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, bgra.data(), 0, nullptr)) {
        error = std::string("PNG encoding failed (") + image.message + ")";
        return false;
    }
    // The second call takes size as the room available and sets it to the bytes written, so the
    // string is trimmed to it afterwards.
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, bgra.data(), 0, nullptr)) {
        error = std::string("PNG encoding failed (") + image.message + ")";
        return false;
    }
    out.resize(size);
    return true;
}

bool PngFile::write(const BitmapData& bitmap, const std::string& path, std::string& error) {
    std::string bytes;
    // Encoding comes before the file is opened, because opening truncates: a bitmap that cannot be
    // encoded leaves an existing file as it was.
    if (!encode(bitmap, bytes, error)) {
        error = path + ": " + error;
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the buffered bytes, so the test below catches a failed open, write or flush
    // alike.
    out.close();
    if (!out) {
        error = path + ": cannot write file";
        return false;
    }
    return true;
}
