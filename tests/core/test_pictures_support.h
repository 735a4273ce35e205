// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Pictures the tests make themselves with libvips: a phone photo stored sideways with its
// position, a transparent PNG, a small JPEG, a cut one; and their pixels read back.

#include <vips/vips.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace targomat::testpictures {

// Makes test pictures in memory with libvips and reads finished ones back. encode draws a
// two-coloured picture, phonePhoto puts hand-written metadata segments into such a JPEG, and
// decode and pixel tell what a file holds. Those that open or save an image call startVips first;
// its static local runs the initialisation once, and a failed start is remembered and throws on
// each call. Other libvips failures become exceptions as well, so a broken fixture cannot pass for
// a result.
inline void startVips() {
    static const bool started = VIPS_INIT("targomat-tests") == 0;
    if (!started)
        throw std::runtime_error("libvips did not start");
}

// A picture whose left half is `left` and right half `right` (RGB, or RGBA with `alpha`).
inline std::string encode(int width, int height, const char* format, std::uint32_t left,
                          std::uint32_t right, int alpha = -1) {
    startVips();
    // Any negative alpha means no alpha band; 0 is a real value, fully transparent.
    const int bands = alpha >= 0 ? 4 : 3;
    // Each factor is widened first, as a product of ints could overflow for a large picture.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) *
                                      static_cast<std::size_t>(height) *
                                      static_cast<std::size_t>(bands));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // With an odd width the right half gets the spare column: 5 splits into 2 and 3.
            const std::uint32_t colour = x < width / 2 ? left : right;
            // Rows follow one another without padding. At width 4 with 3 bands, pixel (1, 2)
            // starts at (2 × 4 + 1) × 3 = 27.
            unsigned char* at =
                &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)) *
                        static_cast<std::size_t>(bands)];
            at[0] = static_cast<unsigned char>(colour >> 16);
            at[1] = static_cast<unsigned char>(colour >> 8);
            at[2] = static_cast<unsigned char>(colour);
            if (bands == 4)
                at[3] = static_cast<unsigned char>(alpha);
        }
    VipsImage* image = vips_image_new_from_memory_copy(pixels.data(), pixels.size(), width, height,
                                                       bands, VIPS_FORMAT_UCHAR);
    if (image == nullptr)
        throw std::runtime_error("vips_image_new_from_memory_copy");
    void* out = nullptr;
    std::size_t length = 0;
    // Any format but "png" is saved as JPEG. Stripping keeps libvips from adding metadata, so what
    // a test finds was put there by phonePhoto. The closing nullptr ends the option list.
    const int saved =
        std::string_view(format) == "png"
            ? vips_pngsave_buffer(image, &out, &length, "strip", TRUE, nullptr)
            : vips_jpegsave_buffer(image, &out, &length, "strip", TRUE, "Q", 95, nullptr);
    // Released before the result is checked, so a failed save does not leak the image.
    g_object_unref(image);
    if (saved != 0)
        throw std::runtime_error(vips_error_buffer());
    // The buffer belongs to GLib: its bytes are copied out before g_free.
    std::string bytes(static_cast<const char*>(out), length);
    g_free(out);
    return bytes;
}

// High byte first, as JPEG lengths require and as the "MM" in exifSegment promises.
inline void put16(std::string& to, unsigned value) {
    to += static_cast<char>(value >> 8);
    to += static_cast<char>(value & 0xFF);
}
inline void put32(std::string& to, std::uint32_t value) {
    put16(to, value >> 16);
    put16(to, value & 0xFFFF);
}

// The length counts its own two bytes but not the marker: the 13 characters of "Taken at home"
// give 15. It has 16 bits, so a body may hold at most 65,533 bytes.
inline std::string segment(unsigned char marker, const std::string& body) {
    std::string out = "\xFF";
    out += static_cast<char>(marker);
    put16(out, static_cast<unsigned>(body.size() + 2));
    return out + body;
}

// An EXIF block written by hand as a phone writes it: Orientation in IFD0 and a GPS IFD with
// the latitude and longitude of Warsaw's old town.
inline std::string exifSegment(int orientation) {
    // The TIFF header: big-endian order, the fixed number 42 and the offset of IFD0. Offsets count
    // from this "MM", so the Exif prefix is added only at the end.
    std::string tiff = "MM";
    put16(tiff, 42);
    put32(tiff, 8);
    // IFD0 at 8: two entries, then the GPS IFD at 8 + 2 + 2*12 + 4 = 38.
    put16(tiff, 2);
    put16(tiff, 0x0112); // Orientation, SHORT
    put16(tiff, 3);
    put32(tiff, 1);
    // A SHORT fills the first half of the four-byte value field; the zero after it pads the rest.
    put16(tiff, static_cast<unsigned>(orientation));
    put16(tiff, 0);
    put16(tiff, 0x8825); // GPS IFD pointer, LONG
    put16(tiff, 4);
    put32(tiff, 1);
    put32(tiff, 38);
    // No further IFD follows.
    put32(tiff, 0);
    // GPS IFD at 38: four entries, the rationals after it at 38 + 2 + 4*12 + 4 = 92.
    put16(tiff, 4);
    // Type 2 is ASCII, and its count of 2 includes the closing zero. So short a value sits in the
    // entry itself, padded to four bytes.
    const auto ascii = [&](unsigned tag, char value) {
        put16(tiff, tag);
        put16(tiff, 2);
        put32(tiff, 2);
        tiff += value;
        tiff += '\0';
        put16(tiff, 0);
    };
    // Type 5 is a rational of eight bytes. Three of them do not fit in the entry, which holds
    // their offset instead.
    const auto rationals = [&](unsigned tag, std::uint32_t offset) {
        put16(tiff, tag);
        put16(tiff, 5);
        put32(tiff, 3);
        put32(tiff, offset);
    };
    ascii(0x0001, 'N');
    rationals(0x0002, 92);
    ascii(0x0003, 'E');
    rationals(0x0004, 92 + 24);
    put32(tiff, 0);
    // Pairs of numerator and denominator: 52° 14′ 50″, then 21° 0′ 45″. The order must match the
    // offsets 92 and 116 given above.
    for (const std::uint32_t value : {52u, 1u, 14u, 1u, 50u, 1u, 21u, 1u, 0u, 1u, 45u, 1u})
        put32(tiff, value);
    // The explicit length 6 keeps both zero bytes, which a plain C string would drop.
    return segment(0xE1, std::string("Exif\0\0", 6) + tiff);
}

inline std::string xmpSegment() {
    // The same marker as EXIF, told apart by this name: 28 characters and a closing zero make 29.
    // The position stands here a second time, so removing EXIF alone does not hide it.
    return segment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0", 29) +
                             "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                             "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                             "<rdf:Description xmlns:exif='http://ns.adobe.com/exif/1.0/' "
                             "exif:GPSLatitude='52,14.8N' exif:GPSLongitude='21,0.75E'/>"
                             "</rdf:RDF></x:xmpmeta>");
}

// A phone photo: stored `width` × `height` with EXIF orientation, GPS, XMP and a comment.
inline std::string phonePhoto(int width, int height, int orientation, std::uint32_t left,
                              std::uint32_t right) {
    const std::string plain = encode(width, height, "jpeg", left, right);
    // The two-byte start marker has to stay first, so the segments go right behind it. The pixels
    // are not turned; only the orientation value says how to show them.
    return plain.substr(0, 2) + exifSegment(orientation) + xmpSegment() +
           segment(0xFE, "Taken at home") + plain.substr(2);
}

struct Decoded {
    int width = 0;
    int height = 0;
    // Tells the real format from the content, whatever type was claimed for it.
    std::string loader;
    std::vector<std::string> metadata; // exif-*, xmp-data, iptc-data, icc-profile-data, comments
    bool hasAlpha = false;
};

// Called by vips_image_map for each metadata field; returning nullptr lets the walk go on. data
// must be the string vector that decode passes.
inline void* collect(VipsImage*, const char* name, GValue*, void* data) {
    const std::string_view field(name);
    if (field.starts_with("exif") || field.starts_with("xmp") || field.starts_with("iptc") ||
        field.starts_with("icc") || field == "jpeg-comment" || field.starts_with("png-comment") ||
        field == "orientation")
        static_cast<std::vector<std::string>*>(data)->emplace_back(field);
    return nullptr;
}

inline Decoded decode(const std::string& bytes) {
    startVips();
    // libvips reads the pixels only when they are needed and does not copy the buffer, so bytes
    // must outlive the image, and success here does not prove the picture whole.
    VipsImage* image = vips_image_new_from_buffer(bytes.data(), bytes.size(), "", nullptr);
    if (image == nullptr)
        throw std::runtime_error(vips_error_buffer());
    Decoded decoded{image->Xsize, image->Ysize, "", {}, vips_image_hasalpha(image) != 0};
    const char* loader = nullptr;
    // The name belongs to the image and is copied before the image is released.
    if (vips_image_get_string(image, VIPS_META_LOADER, &loader) == 0)
        decoded.loader = loader;
    vips_image_map(image, collect, &decoded.metadata);
    g_object_unref(image);
    return decoded;
}

// The colour at (x, y) as 0xRRGGBB.
inline std::uint32_t pixel(const std::string& bytes, int x, int y) {
    startVips();
    VipsImage* image = vips_image_new_from_buffer(bytes.data(), bytes.size(), "", nullptr);
    if (image == nullptr)
        throw std::runtime_error(vips_error_buffer());
    double* values = nullptr;
    int count = 0;
    const int read = vips_getpoint(image, &values, &count, x, y, nullptr);
    g_object_unref(image);
    if (read != 0 || count < 3)
        throw std::runtime_error("vips_getpoint");
    std::uint32_t colour = 0;
    // Each band pushes the earlier ones up by eight bits, so red ends on top. Adding 0.5 rounds to
    // the nearest whole value, and an alpha band is ignored.
    for (int band = 0; band < 3; ++band)
        colour = (colour << 8) | static_cast<std::uint32_t>(values[band] + 0.5);
    g_free(values);
    return colour;
}

// Each channel within `tolerance` (JPEG moves colours a little).
inline bool near(std::uint32_t a, std::uint32_t b, int tolerance = 24) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int x = static_cast<int>((a >> shift) & 0xFF);
        const int y = static_cast<int>((b >> shift) & 0xFF);
        // One channel too far off is enough to fail; a difference of exactly the tolerance still
        // passes, as 0xE0 against 0xC8 does with 24.
        if (x - y > tolerance || y - x > tolerance)
            return false;
    }
    return true;
}

} // namespace targomat::testpictures
