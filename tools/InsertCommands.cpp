// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/InsertCommands.h"

#include "generator/Template.h"

#include <stdexcept>

namespace targomat {

namespace {

// Turns the form's insert commands into HTML and adds it to the end of project.description. The
// append functions hand a filled template, a constant or ready-made code to appendFragment, the
// one place here that changes the text. They share the project's insertGallery flag, which
// appendGalleryMarker reads and appendEditorText can set.
constexpr std::string_view ParagraphTemplate = "<p align=\"%s\">";
constexpr std::string_view LinkTemplate = "<a href=\"%s\">%s</a>";
constexpr std::string_view ImageTemplate = "<img src=\"%s\">";
constexpr std::string_view LineBreak = "<br>";
constexpr std::string_view GalleryMarker = "<br><br><tt><GALERIA></tt><br><br>";

constexpr std::string_view QuoteEntity = "&quot;";
constexpr int MaxEscapedQuotes = 101;

// The fragment is built on its own and appended, so the description grows in place with the
// string's geometric growth however long it already is.
void appendFragment(AuctionProject& project, std::string_view fragment) {
    project.description.append(fragment);
}

} // namespace

std::string_view alignmentWord(TextAlignment alignment) {
    switch (alignment) {
    case TextAlignment::Left:
        return "left";
    case TextAlignment::Right:
        return "right";
    case TextAlignment::Center:
        return "center";
    case TextAlignment::Justify:
        return "justify";
    }
    // Reached only by a value outside the four enumerators, such as one cast from 4.
    throw std::logic_error("alignment out of range");
}

std::string escapeQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    int replaced = 0;
    std::size_t pos = 0;
    // Each replacement turns one character into six, so 101 replacements add at most 505
    // characters. The text after the last replaced quote is copied unchanged below.
    while (replaced < MaxEscapedQuotes) {
        const std::size_t quote = text.find('"', pos);
        if (quote == std::string_view::npos)
            break;
        out.append(text.substr(pos, quote - pos));
        out.append(QuoteEntity);
        pos = quote + 1;
        ++replaced;
    }
    out.append(text.substr(pos));
    return out;
}

std::string imageTag(std::string_view address) {
    return fillTemplate(ImageTemplate, {address});
}

std::string_view lineBreakTag() {
    return LineBreak;
}

// The paragraph is opened but not closed here, so text appended next falls inside it.
void appendAlignment(AuctionProject& project, TextAlignment alignment) {
    appendFragment(project, fillTemplate(ParagraphTemplate, {alignmentWord(alignment)}));
}

void appendLineBreak(AuctionProject& project) {
    appendFragment(project, LineBreak);
}

bool appendGalleryMarker(AuctionProject& project) {
    if (!project.insertGallery)
        return false;
    appendFragment(project, GalleryMarker);
    return true;
}

// The title is inserted as passed, so the caller has to run escapeQuotes first.
void appendLink(AuctionProject& project, std::string_view address, std::string_view escapedTitle) {
    appendFragment(project, fillTemplate(LinkTemplate, {address, escapedTitle}));
}

void appendImage(AuctionProject& project, std::string_view address) {
    appendFragment(project, imageTag(address));
}

bool appendEditorText(AuctionProject& project, std::string_view generatedCode,
                      bool galleryInserted) {
    // Appended in both cases, so a false return still means the description changed. Without
    // galleryInserted, an insertGallery flag set earlier stays set.
    appendFragment(project, generatedCode);
    if (!galleryInserted)
        return false;
    project.insertGallery = true;
    return true;
}

} // namespace targomat
