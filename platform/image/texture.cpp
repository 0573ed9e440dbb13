/*
 * Holds an RGBA image in memory and converts it to and from PNG and JPEG bytes through stb. Rows
 * are stored bottom first and stb works top first, so both encoders and LoadImage flip them on the
 * way. Reinitialize and LoadImage set the size, and both leave pixels_ with exactly width_ *
 * height_ entries. The public calls that change size or pixels draw a fresh version number.
 */
#include "platform/image/texture.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>

// libstb ships the implementations; the headers only declare them here.
#include <stb_image.h>
#include <stb_image_write.h>

namespace eng {

namespace {

std::atomic<int64_t> g_decodeLimit{Texture2D::kDefaultDecodeLimit};

// Rounds to the nearest byte: 0.5 * 255 = 127.5 becomes 128, where a plain cast would give 127.
uint8_t ToByte(float v) {
    if (!(v > 0)) return 0; // also NaN
    if (v >= 1) return 255;
    return uint8_t(std::lround(v * 255.0f));
}

// Write callback for stb, which can deliver a file in several pieces; context is the output
// string.
void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

// Rows top first, as the encoders want them.
std::vector<uint8_t> TopDownBytes(const std::vector<Color32>& px, int w, int h) {
    std::vector<uint8_t> out(size_t(w) * h * 4);
    // With h = 3, row 0 lands in output row 2 and row 2 in output row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(&out[size_t(h - 1 - y) * w * 4], &px[size_t(y) * w], size_t(w) * 4);
    return out;
}

} // namespace

Color32 Color32::From(const Color& c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// One process-wide counter serves all images, so two images edited separately cannot meet on the
// same number; a copied image keeps its number until it changes.
uint64_t Texture2D::NextVersion() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

Texture2D::Texture2D(int width, int height, Color32 fill) {
    Reinitialize(width, height);
    Fill32(fill);
}

void Texture2D::Reinitialize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // One zero side empties both, so 5 x 0 is stored as 0 x 0 and the size agrees with empty().
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
    pixels_.assign(size_t(width_) * height_, Color32{});
    version_ = NextVersion();
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    if (pixels_.empty()) return {};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[size_t(y) * width_ + x];
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[size_t(y) * width_ + x] = c;
    version_ = NextVersion();
}

// For width 4 and u = 0.5, fx = 1.5, so pixels 1 and 2 are mixed half and half.
Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (pixels_.empty()) return Color::Clear();
    // Pixel centres sit at (i + 0.5) / size.
    float fx = Clamp01(u) * width_ - 0.5f;
    float fy = Clamp01(v) * height_ - 0.5f;
    // Floor, not a cast: at u = 0, fx is -0.5 and x0 must be -1. GetPixel clamps -1 to 0, so both
    // samples hit the edge pixel.
    int x0 = int(std::floor(fx));
    int y0 = int(std::floor(fy));
    float tx = fx - x0;
    float ty = fy - y0;
    Color c00 = GetPixel(x0, y0), c10 = GetPixel(x0 + 1, y0);
    Color c01 = GetPixel(x0, y0 + 1), c11 = GetPixel(x0 + 1, y0 + 1);
    return Color::LerpUnclamped(Color::LerpUnclamped(c00, c10, tx), Color::LerpUnclamped(c01, c11, tx), ty);
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    out.reserve(pixels_.size());
    for (const Color32& p : pixels_)
        out.push_back(p.ToColor());
    return out;
}

bool Texture2D::SetPixels(const std::vector<Color>& pixels) {
    if (pixels.size() != pixels_.size()) return false;
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels_[i] = Color32::From(pixels[i]);
    version_ = NextVersion();
    return true;
}

bool Texture2D::SetPixels32(std::vector<Color32> pixels) {
    if (pixels.size() != pixels_.size()) return false;
    pixels_ = std::move(pixels);
    version_ = NextVersion();
    return true;
}

void Texture2D::Fill32(Color32 c) {
    std::fill(pixels_.begin(), pixels_.end(), c);
    version_ = NextVersion();
}

std::string Texture2D::EncodeToPNG() const {
    std::string out;
    if (pixels_.empty()) return out;
    std::vector<uint8_t> rows = TopDownBytes(pixels_, width_, height_);
    // The last argument is the row stride in bytes. A failed write may leave part of a file in
    // out, so it is cleared.
    if (!stbi_write_png_to_func(AppendBytes, &out, width_, height_, 4, rows.data(), width_ * 4)) out.clear();
    return out;
}

std::string Texture2D::EncodeToJPG(int quality) const {
    std::string out;
    if (pixels_.empty()) return out;
    std::vector<uint8_t> rows = TopDownBytes(pixels_, width_, height_);
    if (!stbi_write_jpg_to_func(AppendBytes, &out, width_, height_, 4, rows.data(),
                                std::clamp(quality, 1, 100)))
        out.clear();
    return out;
}

// Works on locals and touches the members only after the last check, which is what keeps the old
// image intact on failure.
bool Texture2D::LoadImage(std::string_view bytes, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (bytes.empty()) return fail("no image data");
    if (bytes.size() > size_t(INT_MAX)) return fail("image data too large");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int len = int(bytes.size());
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, len, &w, &h, &comp))
        return fail(std::string("not a readable image: ") + stbi_failure_reason());
    int64_t limit = DecodeLimit();
    // Multiplied in 64 bits so a huge header size cannot wrap past the limit; exactly limit pixels
    // still pass.
    if (w <= 0 || h <= 0 || int64_t(w) * h > limit)
        return fail("image of " + std::to_string(w) + "x" + std::to_string(h) + " is over the limit of " +
                    std::to_string(limit) + " pixels");
    int dw = 0, dh = 0;
    stbi_uc* px = stbi_load_from_memory(data, len, &dw, &dh, &comp, 4);
    if (!px) return fail(std::string("cannot decode image: ") + stbi_failure_reason());
    if (dw != w || dh != h) {
        stbi_image_free(px);
        return fail("image header and data disagree on the size");
    }
    std::vector<Color32> pixels(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(&pixels[size_t(h - 1 - y) * w], px + size_t(y) * w * 4, size_t(w) * 4);
    stbi_image_free(px);
    width_ = w;
    height_ = h;
    pixels_ = std::move(pixels);
    version_ = NextVersion();
    return true;
}

Texture2D Texture2D::Scaled(int width, int height) const {
    Texture2D out(width, height);
    if (out.empty() || pixels_.empty()) return out;
    for (int y = 0; y < out.height_; ++y) {
        // Sampling at pixel centres: going from 4 wide to 2, x = 0 gives u = 0.25 and fx = 0.5,
        // the average of source pixels 0 and 1.
        float v = (y + 0.5f) / out.height_;
        for (int x = 0; x < out.width_; ++x) {
            float u = (x + 0.5f) / out.width_;
            out.pixels_[size_t(y) * out.width_ + x] = Color32::From(GetPixelBilinear(u, v));
        }
    }
    return out;
}

int64_t Texture2D::DecodeLimit() {
    return g_decodeLimit.load();
}
void Texture2D::SetDecodeLimit(int64_t maxPixels) {
    g_decodeLimit = std::max<int64_t>(1, maxPixels);
}

} // namespace eng
