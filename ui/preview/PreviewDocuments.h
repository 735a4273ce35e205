// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/AuctionProject.h"

#include <QString>

namespace targomat {

namespace allegro {
struct Conversion;
}

// The three views of the live preview, in the order of its tabs.
enum class PreviewView { Page, Ebay, Allegro };
inline constexpr int PreviewViewCount = 3;

// What one view is made from: a copy of the form, never the run's own project, so the work can
// run on another thread while the seller types on.
struct PreviewRequest {
    AuctionProject project;
    GeneratorSettings settings;
    PreviewView view = PreviewView::Page;
    bool phoneWidth = false; // the eBay and Allegro views drawn at a phone's width
    bool richText = false;   // for Qt's text browser (no browser engine): the Allegro view only
};

struct PreviewDocument {
    QString html; // a whole document for the view; empty when there is nothing to draw
    QString note; // one short line: the generator's messages or the reason nothing is drawn
};

// Any thread: the core's generators and converter only, no widget.
PreviewDocument buildPreview(const PreviewRequest& request);

// The phone width the eBay and Allegro views are drawn at, in CSS pixels.
inline constexpr int PhoneWidth = 375;

} // namespace targomat
