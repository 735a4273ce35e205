// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <memory>

namespace targomat {

// Registers the program's pictures (":/icons/...", ":/pictures/..."). The resources live in a
// static library, whose registration the linker would otherwise drop; safe to call often.
void initResources();

// One SVG picture of the resources. The file is parsed once, when a size or a drawing is first
// asked for, and every drawing is made at the pixel ratio it is asked for, so the picture stays
// sharp on every screen. Copies and the icons made from it share the parsed file and the drawings
// already made.
class Picture {
public:
    explicit Picture(const QString& file);

    // The size at this width that keeps the picture's own proportions.
    QSize sizeForWidth(int width) const;
    // Drawn at `size` (device-independent pixels) for a screen of this pixel ratio.
    QPixmap pixmap(QSize size, qreal ratio) const;
    // An icon drawn from the picture at whatever size, pixel ratio and mode a widget asks for.
    QIcon icon() const;

    struct Drawing;

private:
    std::shared_ptr<Drawing> drawing_;
};

} // namespace targomat
