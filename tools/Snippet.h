// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tools/InsertCommands.h"

#include <optional>
#include <string>
#include <vector>

namespace targomat {

enum class EditorMode { FormattedText = 0, Marquee = 1, Link = 2 };
enum class MarqueeDirection { Left = 0, Right = 1 };
enum class MarqueeBehaviour { Scroll = 0, Slide = 1, Alternate = 2 };

// The text editor's settings for one snippet (Windows-1250 texts).
struct SnippetSettings {
    std::string text;
    std::string fontName;   // entry of editorFontNames(), or empty
    int fontSizeIndex = 11; // size in points is fontSizeIndex + 1
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::string textColor;
    TextAlignment alignment = TextAlignment::Left;
    EditorMode mode = EditorMode::FormattedText;
    std::string marqueeBackgroundColor;
    MarqueeDirection direction = MarqueeDirection::Left;
    MarqueeBehaviour behaviour = MarqueeBehaviour::Scroll;
    int scrollAmount = 9;
    int scrollDelay = 70;
    std::string linkAddress; // without "http://"
};

// The editor's font list, in the order of the definition (the dialog sorts it for display).
const std::vector<std::string>& editorFontNames();
// The font entry that stands for the face "Arial" and is selected on every opening.
std::string defaultEditorFont();

// The snippet, or nullopt when the text is empty.
std::optional<std::string> buildSnippet(const SnippetSettings& settings);

// Pieces the editor appends to its collected HTML.
std::string editorLineBreak();     // "<br>"
std::string editorGalleryMarker(); // "<br><tt><GALERIA></tt><br>"

} // namespace targomat
