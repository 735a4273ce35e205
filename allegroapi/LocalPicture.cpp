// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG, PNG and WebP headers and ends, read by hand: the fields are few and fixed, and the
// program has no picture library in its core yet.

#include "allegroapi/LocalPicture.h"

#include <algorithm>
#include <cstdint>

namespace targomat::allegroapi {
namespace {

// Decides from a file's bytes whether it is a JPEG, PNG or WebP picture that is whole and large
// enough, without decoding the image. checkLocalPicture picks a reader by the opening bytes; the
// reader checks the file's end or stated length, finds the width and height, and returns them with
// the media type. The byte helpers do no range check, so a reader must compare lengths before
// using them. Every refusal returns nullopt with a Polish reason in `problem`, which a success
// leaves untouched.
unsigned byteAt(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}
unsigned bigEndian16(std::string_view bytes, std::size_t at) {
    return byteAt(bytes, at) << 8U | byteAt(bytes, at + 1);
}
std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bigEndian16(bytes, at)) << 16U | bigEndian16(bytes, at + 2);
}
// The lower byte comes first: 2A 01 reads as 0x012A, which is 298.
unsigned littleEndian16(std::string_view bytes, std::size_t at) {
    return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8U;
}
std::uint32_t littleEndian32(std::string_view bytes, std::size_t at) {
    return littleEndian16(bytes, at) | static_cast<std::uint32_t>(littleEndian16(bytes, at + 2))
                                           << 16U;
}

constexpr std::string_view Cut = "plik jest ucięty albo to nie jest całe zdjęcie";

// The frame header (SOFn) gives the size; the file must end with EOI (FF D9).
std::optional<PictureHeader> jpeg(std::string_view bytes, std::string& problem) {
    // From here on `end` stands for the file's size, so the padding is neither searched nor taken
    // for a missing EOI.
    std::size_t end = bytes.size();
    while (end > 2 && bytes[end - 1] == '\0') // some cameras pad the file
        --end;
    if (end < 4 || byteAt(bytes, end - 2) != 0xFF || byteAt(bytes, end - 1) != 0xD9) {
        problem = Cut;
        return std::nullopt;
    }
    // Skips the two-byte start marker; every segment after it begins with FF and its marker byte.
    std::size_t at = 2;
    while (at + 4 <= end) {
        if (byteAt(bytes, at) != 0xFF)
            break;
        const unsigned marker = byteAt(bytes, at + 1);
        if (marker == 0xFF) { // fill byte
            // FF may repeat before a marker, so only one byte is passed and the next FF is tried
            // as the start.
            ++at;
            continue;
        }
        const unsigned length = bigEndian16(bytes, at + 2);
        // C4, C8 and CC lie in the same range but are not frame headers: C4 holds Huffman tables,
        // CC arithmetic coding conditions, and C8 is reserved.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Seven bytes cover the length itself, the precision, the height and the width; with
            // the marker they end at at + 9.
            if (length < 7 || at + 9 > end)
                break;
            // The file stores the height before the width, hence the later offset first.
            return PictureHeader{"image/jpeg", bigEndian16(bytes, at + 7),
                                 bigEndian16(bytes, at + 5)};
        }
        if (marker == 0xDA || length < 2) // the picture data before any frame header
            break;
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // is followed by one at 20. Lengths below 2 were refused above, so the loop always moves
        // on.
        at += 2 + length;
    }
    problem = "nie można odczytać rozmiaru zdjęcia JPEG";
    return std::nullopt;
}

// IHDR first gives the size; the last chunk must be IEND.
std::optional<PictureHeader> png(std::string_view bytes, std::string& problem) {
    // The explicit 12 is needed because the text begins with zero bytes, where a plain C string
    // would end.
    static constexpr std::string_view End("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    // 8 bytes of signature, 25 of the whole IHDR chunk (length, name, 13 bytes of data, checksum)
    // and the end chunk make 45 at least. This must come first, as it keeps the reads below inside
    // the file.
    if (bytes.size() < 8 + 25 + End.size() || bytes.substr(12, 4) != "IHDR" ||
        bigEndian32(bytes, 8) != 13) {
        problem = "nie można odczytać rozmiaru zdjęcia PNG";
        return std::nullopt;
    }
    if (bytes.substr(bytes.size() - End.size()) != End) {
        problem = Cut;
        return std::nullopt;
    }
    return PictureHeader{"image/png", bigEndian32(bytes, 16), bigEndian32(bytes, 20)};
}

// The RIFF length must cover the file exactly; the first chunk gives the size.
std::optional<PictureHeader> webp(std::string_view bytes, std::string& problem) {
    // The stored length leaves out the first 8 bytes, so a file of 108 bytes must say 100. The
    // 64-bit type keeps the addition from wrapping.
    const std::uint64_t riff = littleEndian32(bytes, 4);
    if (riff + 8 != bytes.size() || bytes.size() < 30) {
        problem = Cut;
        return std::nullopt;
    }
    const std::string_view chunk = bytes.substr(12, 4);
    // The three bytes are the start code of a key frame. Each size takes 14 bits, with a scaling
    // hint in the top two that the mask removes: 0x4280 gives 0x0280, 640 pixels.
    if (chunk == "VP8 " && byteAt(bytes, 23) == 0x9D && byteAt(bytes, 24) == 0x01 &&
        byteAt(bytes, 25) == 0x2A)
        return PictureHeader{"image/webp", littleEndian16(bytes, 26) & 0x3FFFU,
                             littleEndian16(bytes, 28) & 0x3FFFU};
    if (chunk == "VP8L" && byteAt(bytes, 20) == 0x2F) {
        // Both sizes are packed into 28 bits, width lowest, each stored less one: 799 means 800
        // pixels.
        const std::uint32_t bits = littleEndian32(bytes, 21);
        return PictureHeader{"image/webp", (bits & 0x3FFFU) + 1, ((bits >> 14U) & 0x3FFFU) + 1};
    }
    if (chunk == "VP8X")
        return PictureHeader{"image/webp", (littleEndian32(bytes, 24) & 0xFFFFFFU) + 1,
                             (littleEndian32(bytes, 27) & 0xFFFFFFU) + 1};
    problem = "nie można odczytać rozmiaru zdjęcia WebP";
    return std::nullopt;
}

} // namespace

std::optional<PictureHeader> checkLocalPicture(std::string_view bytes, std::string& problem) {
    std::optional<PictureHeader> header;
    if (bytes.starts_with("\xFF\xD8\xFF"))
        header = jpeg(bytes, problem);
    else if (bytes.starts_with("\x89PNG\r\n\x1A\n"))
        header = png(bytes, problem);
    else if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP")
        header = webp(bytes, problem);
    else
        problem = "Allegro przyjmuje tylko pliki JPEG, PNG i WebP";
    if (!header)
        return std::nullopt;
    // Comes before the minimum, which looks only at the longer side and would let 800 × 0 through
    // if 800 were enough.
    if (header->width == 0 || header->height == 0) {
        problem = "zdjęcie nie ma rozmiaru";
        return std::nullopt;
    }
    if (std::max(header->width, header->height) < MinPictureSide) {
        problem = "zdjęcie ma " + std::to_string(header->width) + " × " +
                  std::to_string(header->height) + " px, a Allegro chce co najmniej " +
                  std::to_string(MinPictureSide) + " px na dłuższym boku";
        return std::nullopt;
    }
    return header;
}

} // namespace targomat::allegroapi
