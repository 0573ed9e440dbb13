/*
 * Checks the in-memory picture type: pixel access, PNG and JPEG encoding and decoding, the decode
 * limit and scaling. A generated sample picture goes through encode and load and is compared with
 * its source, exactly for PNG and within a tolerance for JPEG. Loads that must fail are aimed at
 * an image that already has content, to show that it is left untouched.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/image/texture.h"

using namespace eng;

namespace {

// A picture with distinct corners, a gradient and partial alpha.
Texture2D Sample(int w, int h) {
    // Both sides must be at least 2, because the gradients divide by w - 1 and h - 1. Green runs
    // from 0 in row 0 to 255 in the last row, which makes a vertical flip visible.
    Texture2D t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t.SetPixel32(x, y,
                         Color32(uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), 128,
                                 uint8_t(255 - (x + y) % 64)));
    return t;
}

TEST(Texture, PixelAccessClampsReadsAndIgnoresOutsideWrites) {
    Texture2D t(3, 2, Color32(1, 2, 3, 4));
    EXPECT_EQ(t.GetPixel32(1, 1), Color32(1, 2, 3, 4));
    t.SetPixel(0, 0, Color(1, 0, 0, 1));
    t.SetPixel(5, 5, Color::White()); // outside: nothing happens
    EXPECT_EQ(t.GetPixel32(0, 0), Color32(255, 0, 0, 255));
    EXPECT_EQ(t.GetPixel32(-3, -1), Color32(255, 0, 0, 255)) << "reads clamp to the edge";
    EXPECT_EQ(t.GetPixel(2, 1), Color32(1, 2, 3, 4).ToColor());
    // Channels are clamped to 0..1 first, then rounded: 0.5 * 255 = 127.5 becomes 128.
    EXPECT_EQ(Color32::From(Color(2.0f, -1.0f, 0.5f, 1.0f)), Color32(255, 0, 128, 255));

    std::vector<Color> px = t.GetPixels();
    ASSERT_EQ(px.size(), 6u);
    EXPECT_FALSE(t.SetPixels(std::vector<Color>(5))) << "wrong count changes nothing";
    EXPECT_EQ(t.GetPixel32(0, 0), Color32(255, 0, 0, 255));
    t.Fill(Color::Blue());
    EXPECT_EQ(t.GetPixel32(2, 1), Color32(0, 0, 255, 255));
    EXPECT_TRUE(t.SetPixels(px));
    EXPECT_EQ(t.GetPixel32(0, 0), Color32(255, 0, 0, 255));
    EXPECT_TRUE(Texture2D(-4, 3).empty());
}

TEST(Texture, PngRoundTripIsExactAndKeepsOrientation) {
    Texture2D src = Sample(37, 21);
    std::string png = src.EncodeToPNG();
    ASSERT_GT(png.size(), 8u);
    // The first byte of a PNG signature is not a letter; the name follows in bytes 1 to 3.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    Texture2D back;
    std::string error;
    ASSERT_TRUE(back.LoadImage(png, &error)) << error;
    EXPECT_EQ(back.width(), 37);
    EXPECT_EQ(back.height(), 21);
    EXPECT_EQ(back.GetPixels32(), src.GetPixels32());
    EXPECT_EQ(back.GetPixel32(0, 0).g, 0) << "row 0 stays the bottom row";
}

TEST(Texture, JpegRoundTripIsClose) {
    Texture2D src = Sample(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            Color32 p = src.GetPixel32(x, y);
            // JPEG stores no alpha, so the source is made opaque to match what comes back.
            src.SetPixel32(x, y, Color32(p.r, p.g, p.b, 255));
        }
    std::string jpg = src.EncodeToJPG(95);
    ASSERT_GT(jpg.size(), 2u);
    // FF D8 is the marker that opens every JPEG stream.
    EXPECT_EQ(uint8_t(jpg[0]), 0xFF);
    EXPECT_EQ(uint8_t(jpg[1]), 0xD8);
    EXPECT_LT(src.EncodeToJPG(10).size(), jpg.size()) << "lower quality, smaller file";
    Texture2D back;
    ASSERT_TRUE(back.LoadImage(jpg));
    ASSERT_EQ(back.width(), 64);
    ASSERT_EQ(back.height(), 48);
    long total = 0;
    int worst = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            Color32 a = src.GetPixel32(x, y), b = back.GetPixel32(x, y);
            int d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            total += d;
            worst = std::max(worst, d);
            EXPECT_EQ(b.a, 255);
        }
    // The total sums three channels per pixel, so this is the mean error of one channel, while
    // worst is the summed error of a single pixel.
    EXPECT_LT(double(total) / (64 * 48 * 3), 3.0);
    EXPECT_LT(worst, 60);
}

TEST(Texture, DecodeRefusesBadDataAndImagesOverTheLimit) {
    Texture2D keep(2, 2, Color32(9, 9, 9, 9));
    std::string error;
    // Three kinds of bad input: nothing, no known format, and a PNG cut at 40 bytes. The cut comes
    // after the header, which ends at byte 33, so the size is readable but the pixels are missing.
    for (const std::string& bad :
         {std::string(), std::string("not an image"), Sample(8, 8).EncodeToPNG().substr(0, 40)}) {
        error.clear();
        EXPECT_FALSE(keep.LoadImage(bad, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(keep.width(), 2) << "a failed load leaves the image as it was";
        EXPECT_EQ(keep.GetPixel32(1, 1), Color32(9, 9, 9, 9));
    }

    std::string png = Sample(40, 30).EncodeToPNG();
    // The limit counts pixels and is inclusive: 1199 refuses the 40 x 30 picture, 1200 lets it in.
    Texture2D::SetDecodeLimit(40 * 30 - 1);
    EXPECT_FALSE(keep.LoadImage(png, &error));
    EXPECT_NE(error.find("over the limit"), std::string::npos) << error;
    Texture2D::SetDecodeLimit(40 * 30);
    EXPECT_TRUE(keep.LoadImage(png));
    // The limit is static, so it has to be put back or later decodes would run under 1200 pixels.
    Texture2D::SetDecodeLimit(Texture2D::kDefaultDecodeLimit);

    // A header that claims 8000 x 8000 is refused before any pixel memory is taken.
    std::string huge = png;
    auto put32 = [&](size_t at, uint32_t v) {
        // PNG stores numbers with the highest byte first, so the shifts run 24, 16, 8, 0.
        for (int i = 0; i < 4; ++i)
            huge[at + i] = char((v >> (24 - 8 * i)) & 0xff);
    };
    // Width sits at byte 16, after the 8-byte signature and the length and type of the first
    // chunk, 4 bytes each; height follows at 20.
    put32(16, 8000);
    put32(20, 8000);
    EXPECT_FALSE(keep.LoadImage(huge, &error));
    EXPECT_NE(error.find("8000x8000"), std::string::npos) << error;
}

TEST(Texture, ScaledCopyIsBilinear) {
    Texture2D t(2, 1);
    t.SetPixel32(0, 0, Color32(0, 0, 0, 255));
    t.SetPixel32(1, 0, Color32(200, 100, 40, 255));
    Texture2D wide = t.Scaled(4, 2);
    ASSERT_EQ(wide.width(), 4);
    ASSERT_EQ(wide.height(), 2);
    // Sample centres at u = 1/8, 3/8, 5/8, 7/8 of a 2-pixel image.
    EXPECT_EQ(wide.GetPixel32(0, 0).r, 0);
    // 3/8 of 2 pixels is 0.75, which is 0.25 past the centre of the left pixel at 0.5, so red is
    // 0.25 * 200 = 50. The next column lies 0.75 past it and gives 150.
    EXPECT_EQ(wide.GetPixel32(1, 0).r, 50);
    EXPECT_EQ(wide.GetPixel32(2, 1).r, 150);
    // The last sample lies beyond the centre of the right pixel and clamps to its colour.
    EXPECT_EQ(wide.GetPixel32(3, 1), Color32(200, 100, 40, 255));

    Texture2D flat(16, 16, Color32(10, 20, 30, 40));
    Texture2D thumb = flat.Scaled(5, 3);
    for (const Color32& p : thumb.GetPixels32())
        EXPECT_EQ(p, Color32(10, 20, 30, 40));
    // A target size of 0 gives an empty picture, and scaling an empty one still yields something
    // that can be read.
    EXPECT_TRUE(flat.Scaled(0, 5).empty());
    EXPECT_TRUE(Texture2D().Scaled(4, 4).GetPixel32(0, 0) == Color32());
}

} // namespace
