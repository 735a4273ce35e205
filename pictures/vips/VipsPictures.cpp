// SPDX-License-Identifier: GPL-3.0-or-later
// The picture step on libvips: shrink-on-load for JPEG, orientation, colour and metadata in one
// pass over the pixels.

#include "pictures/PictureModule.h"

#include <vips/vips.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace targomat::pictures {
namespace {

struct Unref {
    void operator()(void* object) const {
        if (object != nullptr)
            g_object_unref(object);
    }
};
using Image = std::unique_ptr<VipsImage, Unref>;

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// A picture cut short or damaged fails instead of being filled up with grey. Given to the loader
// itself: libvips 8.14's thumbnail passes its own "fail_on" to no loader of a buffer. libjpeg
// tells a scan cut short (with its end marker put back) only as a warning, so a JPEG fails on
// warnings; libpng warns about harmless things (a known-wrong sRGB profile), so a PNG or WebP
// fails on errors.
constexpr const char* JpegWholeOrFail = "fail_on=warning";
constexpr const char* WholeOrFail = "fail_on=error";

using Loader = int (*)(void* buffer, std::size_t length, VipsImage** out, ...);

// The loader is chosen by these bytes alone, so no other of libvips' loaders ever sees a file.
Loader loaderOf(std::string_view bytes) {
    if (startsWith(bytes, "\xFF\xD8\xFF"))
        return vips_jpegload_buffer;
    if (startsWith(bytes, "\x89PNG\r\n\x1A\n"))
        return vips_pngload_buffer;
    if (bytes.size() >= 12 && startsWith(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP")
        return vips_webpload_buffer;
    return nullptr;
}

bool started() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
#ifdef M_ARENA_MAX
        // libvips' worker threads would each get a malloc arena of their own and keep its pages:
        // one arena holds a batch of 16 phone photos at 84 MiB instead of 144 (bench/README.md).
        mallopt(M_ARENA_MAX, 1);
#endif
        ok = VIPS_INIT("targomat") == 0;
        if (!ok)
            return;
        // libvips' worker threads are ended (joined) before the process ends. Left alive they
        // hold the dynamic TLS of a loaded module, which the leak checker of GCC 12's sanitizer
        // runtime takes for an old glibc's header and crashes on. Every thread of the program
        // that uses libvips has been waited for by then; a failed registration only leaves the
        // threads to the system, as before.
        (void)std::atexit(vips_shutdown);
        // Loaders libvips itself calls unsafe for files from strangers stay off, and nothing of
        // one picture is kept for the next.
        vips_block_untrusted_set(TRUE);
        vips_cache_set_max(0);
        // Two workers give a picture most of what more would, each further one costs memory
        // (one 4000×3000 photo: 92 MiB for the whole program with two, 115 with fifteen).
        if (std::getenv("VIPS_CONCURRENCY") == nullptr)
            vips_concurrency_set(2);
        // A damaged picture is reported by its name in Polish; libvips' own warnings on the
        // standard error would only repeat it in English.
        g_log_set_handler(
            "VIPS", G_LOG_LEVEL_WARNING,
            [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    });
    return ok;
}

// libvips' own words for the last failure of this thread's call, for the reason's end.
std::string libraryError() {
    char* text = vips_error_buffer_copy();
    std::string error = text != nullptr ? text : "";
    g_free(text);
    while (!error.empty() && (error.back() == '\n' || error.back() == ' '))
        error.pop_back();
    if (const auto line = error.rfind('\n'); line != std::string::npos)
        error.erase(0, line + 1);
    return error;
}

struct Fields {
    bool location = false;
};

void* findLocation(VipsImage* image, const char* name, GValue* /*value*/, void* data) {
    auto* fields = static_cast<Fields*>(data);
    // libvips names the GPS block of EXIF "ifd3"; XMP may hold a position too.
    if (std::strncmp(name, "exif-ifd3-", 10) == 0)
        fields->location = true;
    if (std::strcmp(name, VIPS_META_XMP_NAME) == 0) {
        const void* xmp = nullptr;
        std::size_t length = 0;
        if (vips_image_get_blob(image, name, &xmp, &length) == 0 && xmp != nullptr) {
            const std::string_view text(static_cast<const char*>(xmp), length);
            if (text.find("GPSLatitude") != std::string_view::npos ||
                text.find("GPSLongitude") != std::string_view::npos)
                fields->location = true;
        }
    }
    return nullptr;
}

// "26 Mpx", "0.4 Mpx"
std::string megapixels(std::uint64_t pixels) {
    const std::uint64_t tenths = (pixels + 50000) / 100000;
    return std::to_string(tenths / 10) +
           (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : std::string()) + " Mpx";
}

std::string figures(int width, int height) {
    return std::to_string(width) + " × " + std::to_string(height);
}

void fail(Prepared& out, Problem problem, std::string reason) {
    out.problem = problem;
    out.reason = std::move(reason);
    out.bytes.clear();
    out.contentType.clear();
}

} // namespace

void prepare(std::string_view bytes, const Limits& limits, Prepared& out) {
    out = Prepared{};
    out.sizeBefore = bytes.size();
    const Loader loader = loaderOf(bytes);
    if (loader == nullptr)
        return fail(out, Problem::NotAPicture, "Allegro przyjmuje tylko pliki JPEG, PNG i WebP");
    if (!started())
        return fail(out, Problem::Failed, "nie udało się uruchomić biblioteki libvips");
    // libvips takes a non-const buffer but only reads it.
    void* data = const_cast<char*>(bytes.data());

    VipsImage* loaded = nullptr;
    const bool jpeg = loader == vips_jpegload_buffer;
    const char* whole = jpeg ? JpegWholeOrFail : WholeOrFail;
    if (loader(data, bytes.size(), &loaded, "fail_on",
               jpeg ? VIPS_FAIL_ON_WARNING : VIPS_FAIL_ON_ERROR, nullptr) != 0) {
        const std::string error = libraryError();
        return fail(out, Problem::NotAPicture,
                    "nie da się odczytać zdjęcia" + (error.empty() ? "" : " (" + error + ")"));
    }
    const Image header(loaded);
    const bool swap = vips_image_get_orientation_swap(header.get()) != 0;
    out.width = swap ? header->Ysize : header->Xsize;
    out.height = swap ? header->Xsize : header->Ysize;
    Fields fields;
    vips_image_map(header.get(), findLocation, &fields);
    out.hadLocation = fields.location;
    const bool transparent = vips_image_hasalpha(header.get()) != 0;
    const bool profiled = vips_image_get_typeof(header.get(), VIPS_META_ICC_NAME) != 0;

    const int longer = std::max(out.width, out.height);
    if (longer < limits.minimumLongerSide)
        return fail(out, Problem::TooSmall,
                    "zdjęcie ma " + figures(out.width, out.height) +
                        " px, a Allegro chce co najmniej " +
                        std::to_string(limits.minimumLongerSide) + " px na dłuższym boku");
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(out.width) * static_cast<std::uint64_t>(out.height);
    if (pixels > limits.maxPixels)
        return fail(out, Problem::TooLarge,
                    "zdjęcie ma " + figures(out.width, out.height) + " px (" + megapixels(pixels) +
                        "), a Allegro przyjmuje najwyżej " + megapixels(limits.maxPixels));

    // Shrink-on-load, orientation applied, never enlarged; an embedded profile converted to
    // sRGB. A picture without one is sRGB already, and is not transformed (asked to, libvips
    // would move its colours).
    VipsImage* shrunk = nullptr;
    const int made =
        profiled ? vips_thumbnail_buffer(data, bytes.size(), &shrunk, limits.longestSide, "height",
                                         limits.longestSide, "size", VIPS_SIZE_DOWN,
                                         "export_profile", "srgb", "option_string", whole, nullptr)
                 : vips_thumbnail_buffer(data, bytes.size(), &shrunk, limits.longestSide, "height",
                                         limits.longestSide, "size", VIPS_SIZE_DOWN,
                                         "option_string", whole, nullptr);
    if (made != 0) {
        const std::string error = libraryError();
        return fail(out, Problem::Broken,
                    "zdjęcie jest ucięte albo uszkodzone" +
                        (error.empty() ? "" : " (" + error + ")"));
    }
    const Image picture(shrunk);
    void* written = nullptr;
    std::size_t length = 0;
    // "strip" drops EXIF (with GPS and maker notes), XMP, IPTC, comments and the profile: the
    // pixels are sRGB now, which is what a picture without a profile means on the web.
    const int saved =
        transparent ? vips_pngsave_buffer(picture.get(), &written, &length, "strip", TRUE,
                                          "bitdepth", 8, nullptr)
                    : vips_jpegsave_buffer(picture.get(), &written, &length, "strip", TRUE, "Q",
                                           limits.jpegQuality, "optimize_coding", TRUE, nullptr);
    if (saved != 0) {
        const std::string error = libraryError();
        return fail(out, Problem::Broken,
                    "zdjęcie jest ucięte albo uszkodzone" +
                        (error.empty() ? "" : " (" + error + ")"));
    }
    out.bytes.assign(static_cast<const char*>(written), length);
    g_free(written);
    out.contentType = transparent ? "image/png" : "image/jpeg";
    out.newWidth = picture->Xsize;
    out.newHeight = picture->Ysize;
}

} // namespace targomat::pictures

extern "C" __attribute__((visibility("default"))) void
targomat_prepare_picture(std::string_view bytes, const targomat::pictures::Limits& limits,
                         targomat::pictures::Prepared& out) {
    try {
        targomat::pictures::prepare(bytes, limits, out);
    } catch (const std::bad_alloc&) {
        out = {};
        out.problem = targomat::pictures::Problem::Failed;
        out.reason = "zabrakło pamięci";
    }
}
