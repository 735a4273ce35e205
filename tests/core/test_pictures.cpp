// SPDX-License-Identifier: GPL-3.0-or-later
// The picture step on pictures made here: upright, stripped, sized; the bad ones refused.

#include "pictures/PictureStep.h"

#include <gtest/gtest.h>

#ifdef TARGOMAT_TEST_PICTURES
#include "core/test_pictures_support.h"
#endif

namespace targomat::pictures {
namespace {

// Checks what preparePicture makes of a seller's picture and how summaryLine and sizeText word the
// result. When the libvips fixtures are built in, pictures are made in memory, passed through the
// step and decoded again, so the checks rest on the resulting bytes as well as on the reported
// figures. Without them a single test covers the step's answer when it is unavailable. The tests
// share these limits, and one that needs other values changes a copy.
constexpr Limits Allegro{2560, 500, 26'000'000, 90};

TEST(PictureSummary, SizesAndLocationAsTheSellerReadsThem) {
    Prepared prepared;
    prepared.width = 4000;
    prepared.height = 3000;
    prepared.sizeBefore = 6'100'000;
    // Only the length matters: 912,000 bytes are shown as 0.9 MB.
    prepared.bytes.assign(912'000, 'x');
    prepared.newWidth = 2560;
    prepared.newHeight = 1920;
    EXPECT_EQ(summaryLine("IMG_2041.jpg", prepared),
              "IMG_2041.jpg 4000×3000, 6.1 MB → 2560×1920, 0.9 MB, bez lokalizacji");
    prepared.hadLocation = true;
    EXPECT_EQ(summaryLine("a.jpg", prepared),
              "a.jpg 4000×3000, 6.1 MB → 2560×1920, 0.9 MB, lokalizacja usunięta");
    EXPECT_EQ(sizeText(0), "0 kB");
    // Kilobytes are not rounded to the nearest: 84,100 bytes give 85 kB although 84 is closer.
    EXPECT_EQ(sizeText(84'100), "85 kB");
    EXPECT_EQ(sizeText(99'999), "100 kB");
    // From 100,000 bytes on the unit is MB with one decimal, counted in millions of bytes.
    EXPECT_EQ(sizeText(100'000), "0.1 MB");
    EXPECT_EQ(sizeText(26'249'999), "26.2 MB");
}

#ifdef TARGOMAT_TEST_PICTURES
namespace tp = testpictures;

// Red and blue differ by 208 in two channels (0xE0 against 0x10), far beyond the tolerance of
// near, so swapped halves cannot pass.
constexpr std::uint32_t Red = 0xE01010;
constexpr std::uint32_t Blue = 0x1010E0;

TEST(PictureStep, PhonePhotoStandsUprightWithoutItsMetadata) {
    // Stored 800×600 with its left half red; orientation 6 turns it a quarter clockwise, so it
    // shows 600×800 with red on top.
    const std::string photo = tp::phonePhoto(800, 600, 6, Red, Blue);
    ASSERT_FALSE(tp::decode(photo).metadata.empty()); // the fixture does carry EXIF and XMP

    const Prepared prepared = preparePicture(photo, Allegro);
    ASSERT_TRUE(prepared.ok()) << prepared.reason;
    // The size before the step is reported upright as well: stored 800×600, given as 600×800.
    EXPECT_EQ(prepared.width, 600);
    EXPECT_EQ(prepared.height, 800);
    EXPECT_EQ(prepared.sizeBefore, photo.size());
    EXPECT_TRUE(prepared.hadLocation);
    EXPECT_EQ(prepared.contentType, "image/jpeg");
    EXPECT_EQ(prepared.newWidth, 600);
    EXPECT_EQ(prepared.newHeight, 800);

    const tp::Decoded out = tp::decode(prepared.bytes);
    EXPECT_EQ(out.loader, "jpegload_buffer");
    EXPECT_EQ(out.width, 600);
    EXPECT_EQ(out.height, 800);
    // The message is built only on failure, when the list has an entry, so front() is never called
    // on an empty one.
    EXPECT_TRUE(out.metadata.empty()) << out.metadata.front();
    // The raw bytes are searched too, since decode lists only metadata that libvips recognises and
    // collect picks out.
    EXPECT_EQ(prepared.bytes.find("Exif"), std::string::npos);
    EXPECT_EQ(prepared.bytes.find("GPS"), std::string::npos);
    EXPECT_EQ(prepared.bytes.find("Taken at home"), std::string::npos);
    // The colours meet at row 400; rows 100 and 700 are far from that edge, where JPEG mixes them.
    EXPECT_TRUE(tp::near(tp::pixel(prepared.bytes, 300, 100), Red));
    EXPECT_TRUE(tp::near(tp::pixel(prepared.bytes, 300, 700), Blue));
}

TEST(PictureStep, LongerSideBroughtDownNeverUp) {
    struct Case {
        int width, height;
        int longest;
        int expectedWidth, expectedHeight;
    };
    // The shorter side follows the same scale: 2560/4000 = 0.64 makes 3000 into 1920, and
    // 1000/1600 = 0.625 makes 1200 into 750.
    const Case cases[] = {
        {4000, 3000, 2560, 2560, 1920}, // a phone photo, at Allegro's size
        {1200, 1600, 1000, 750, 1000},  // portrait, the height is the longer side
        {900, 600, 2560, 900, 600},     // smaller than the site's size: kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Limits limits = Allegro;
        limits.longestSide = c.longest;
        const std::string plain = tp::encode(c.width, c.height, "jpeg", Red, Blue);
        const Prepared prepared = preparePicture(plain, limits);
        ASSERT_TRUE(prepared.ok()) << prepared.reason;
        EXPECT_FALSE(prepared.hadLocation);
        EXPECT_EQ(prepared.newWidth, c.expectedWidth);
        EXPECT_EQ(prepared.newHeight, c.expectedHeight);
        const tp::Decoded out = tp::decode(prepared.bytes);
        EXPECT_EQ(out.width, c.expectedWidth);
        EXPECT_EQ(out.height, c.expectedHeight);
        // Samples close to the left and right edges would show a mirrored or turned picture.
        EXPECT_TRUE(tp::near(tp::pixel(prepared.bytes, 2, c.expectedHeight / 2), Red));
        EXPECT_TRUE(tp::near(tp::pixel(prepared.bytes, c.expectedWidth - 3, 2), Blue));
    }
}

TEST(PictureStep, TransparentStaysPngOpaqueBecomesJpeg) {
    // Alpha 128 makes each pixel half transparent. JPEG has no alpha channel, so this picture has
    // to stay PNG.
    const Prepared transparent =
        preparePicture(tp::encode(600, 400, "png", Red, Blue, 128), Allegro);
    ASSERT_TRUE(transparent.ok()) << transparent.reason;
    EXPECT_EQ(transparent.contentType, "image/png");
    const tp::Decoded png = tp::decode(transparent.bytes);
    EXPECT_EQ(png.loader, "pngload_buffer");
    EXPECT_TRUE(png.hasAlpha);
    EXPECT_EQ(png.width, 600);
    EXPECT_EQ(png.height, 400);

    // Without the alpha argument the PNG has three bands and nothing to lose as a JPEG.
    const Prepared opaque = preparePicture(tp::encode(600, 400, "png", Red, Blue), Allegro);
    ASSERT_TRUE(opaque.ok()) << opaque.reason;
    EXPECT_EQ(opaque.contentType, "image/jpeg");
    EXPECT_EQ(tp::decode(opaque.bytes).loader, "jpegload_buffer");
}

TEST(PictureStep, SmallBrokenAndOtherFilesRefusedWithTheirFigures) {
    const std::string whole = tp::encode(800, 600, "jpeg", Red, Blue);
    struct Case {
        const char* name;
        // A std::string keeps its length, so the zero bytes inside a picture do not end it.
        std::string bytes;
        Problem problem;
        // Just a telling part of the Polish reason, so the words around it may change.
        const char* reasonHas;
    };
    const Case cases[] = {
        {"300x200", tp::encode(300, 200, "jpeg", Red, Blue), Problem::TooSmall, "300 × 200 px"},
        {"499 on the longer side", tp::encode(499, 499, "jpeg", Red, Blue), Problem::TooSmall,
         "co najmniej 500 px"},
        {"cut short", whole.substr(0, whole.size() / 2), Problem::Broken, "ucięte"},
        // What a header check lets through: the size and the end marker are there.
        {"cut short, its end marker put back", whole.substr(0, whole.size() / 2) + "\xFF\xD9",
         Problem::Broken, "ucięte"},
        {"JPEG magic and text", std::string("\xFF\xD8\xFF") + "to nie jest zdjęcie\nlinia 2\n",
         Problem::NotAPicture, "nie da się odczytać"},
        {"text", "GIF89a? no: plain text\n", Problem::NotAPicture, "JPEG, PNG i WebP"},
        {"empty", "", Problem::NotAPicture, "JPEG, PNG i WebP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Prepared prepared = preparePicture(c.bytes, Allegro);
        EXPECT_EQ(prepared.problem, c.problem);
        EXPECT_NE(prepared.reason.find(c.reasonHas), std::string::npos) << prepared.reason;
        // A refused picture leaves no bytes that a caller could send on by mistake.
        EXPECT_TRUE(prepared.bytes.empty());
    }
}

TEST(PictureStep, OverThePixelLimitRefusedBeforeItIsDecoded) {
    Limits limits = Allegro;
    limits.maxPixels = 400'000; // 800×600 = 480,000
    const Prepared prepared = preparePicture(tp::encode(800, 600, "jpeg", Red, Blue), limits);
    EXPECT_EQ(prepared.problem, Problem::TooLarge);
    EXPECT_NE(prepared.reason.find("800 × 600 px"), std::string::npos) << prepared.reason;
    // Both figures are rounded to one decimal: 480,000 pixels read 0.5 Mpx and 400,000 read 0.4.
    EXPECT_NE(prepared.reason.find("(0.5 Mpx), a Allegro przyjmuje najwyżej 0.4 Mpx"),
              std::string::npos)
        << prepared.reason;
}
#else
TEST(PictureStep, WithoutTheLibraryPicturesGoUnchanged) {
    EXPECT_FALSE(pictureStepBuilt());
    // These are JPEG's opening bytes. With the library built in, the same start followed by text
    // is NotAPicture; here the answer is Unavailable, so a caller can tell a missing step from a
    // bad file.
    const Prepared prepared = preparePicture("\xFF\xD8\xFF", Allegro);
    EXPECT_EQ(prepared.problem, Problem::Unavailable);
}
#endif

} // namespace
} // namespace targomat::pictures
