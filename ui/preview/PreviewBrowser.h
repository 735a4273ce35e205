// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace targomat {

// One browser view of the live preview. The browser engine lives in a module of its own
// (ui/webpreview), loaded when the preview is first shown, so a start without the preview does
// not load the engine's libraries.
class PreviewBrowser {
public:
    PreviewBrowser() = default;
    PreviewBrowser(const PreviewBrowser&) = delete;
    PreviewBrowser& operator=(const PreviewBrowser&) = delete;
    virtual ~PreviewBrowser() = default;

    virtual QWidget* widget() = 0;
    // Shows a whole document, keeping the scroll position; `drawn` follows once it is in the
    // view. No script of the document runs and no link is followed.
    virtual void show(const QString& html) = 0;

    std::function<void()> drawn;
    std::function<void(const QString&)> stopped; // the engine's process ended: what to tell
};

// The engine: one off-the-record profile for all the views it makes.
class PreviewBrowsers {
public:
    PreviewBrowsers() = default;
    PreviewBrowsers(const PreviewBrowsers&) = delete;
    PreviewBrowsers& operator=(const PreviewBrowsers&) = delete;
    virtual ~PreviewBrowsers() = default;

    virtual std::unique_ptr<PreviewBrowser> create(QWidget* parent) = 0;
};

// The module's one entry point, by this name.
using MakePreviewBrowsers = PreviewBrowsers* (*)();
inline constexpr const char* MakePreviewBrowsersName = "targomatMakePreviewBrowsers";

} // namespace targomat
