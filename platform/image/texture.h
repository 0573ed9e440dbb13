#pragma once
// A CPU-side RGBA8 image: pixel access, PNG/JPEG encode and decode, scaled copies.
//
// Pixel (0, 0) is the bottom-left corner, as in GPU textures and frame-buffer
// reads; encoding writes the top row first, as image files expect, and
// decoding turns a file back the same way.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace eng {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color32&) const = default;
    static Color32 From(const Color& c);
    Color ToColor() const { return Color::FromBytes(r, g, b, a); }
};

class Texture2D {
public:
    Texture2D() = default;
    // Negative sizes count as 0. Starts transparent black.
    Texture2D(int width, int height, Color32 fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    // Changes with every change of size or pixels, and is never the same for two images
    // unless one is a copy of the other: what was uploaded from a version still holds.
    uint64_t version() const { return version_; }

    // Reads outside the image clamp to the nearest edge pixel; writes outside are ignored.
    Color GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }
    void SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, Color32::From(c)); }
    Color32 GetPixel32(int x, int y) const;
    void SetPixel32(int x, int y, Color32 c);
    // Bilinear sample at normalised coordinates (0..1 across the image, clamped).
    Color GetPixelBilinear(float u, float v) const;

    // Row by row from the bottom. A Set with the wrong count changes nothing and returns false.
    std::vector<Color> GetPixels() const;
    bool SetPixels(const std::vector<Color>& pixels);
    const std::vector<Color32>& GetPixels32() const { return pixels_; }
    bool SetPixels32(std::vector<Color32> pixels);
    void Fill(const Color& c) { Fill32(Color32::From(c)); }
    void Fill32(Color32 c);
    // New size; the contents become transparent black.
    void Reinitialize(int width, int height);

    // Encoded file bytes; empty for an empty image. JPEG drops alpha; quality 1..100.
    std::string EncodeToPNG() const;
    std::string EncodeToJPG(int quality = 75) const;
    // Replaces size and pixels with a decoded PNG or JPEG. On failure the image
    // stays as it was, `error` says why, and false comes back. Images over the
    // decode limit are refused from their header, before any pixel memory is taken.
    bool LoadImage(std::string_view bytes, std::string* error = nullptr);

    // A bilinear resampled copy (photo thumbnails). A size below 1 gives an empty image.
    Texture2D Scaled(int width, int height) const;

    // Largest pixel count LoadImage accepts; 4096 x 4096 unless changed.
    static int64_t DecodeLimit();
    static void SetDecodeLimit(int64_t maxPixels);
    static constexpr int64_t kDefaultDecodeLimit = int64_t(4096) * 4096;

private:
    static uint64_t NextVersion();

    int width_ = 0;
    int height_ = 0;
    std::vector<Color32> pixels_;
    uint64_t version_ = NextVersion();
};

} // namespace eng
