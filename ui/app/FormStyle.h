// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProxyStyle>

namespace targomat {

// The platform's style with two corrections where it is Fusion (the style on Linux desktops
// without their own): group boxes are as white inside as the dialog around them instead of
// Fusion's light grey picture, and the frames of text boxes are drawn inside the box at every
// scaling, where Fusion's line on the box's last pixel is lost at 150 %.
class FormStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;

private:
    bool fusion() const;
};

} // namespace targomat
