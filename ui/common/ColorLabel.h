// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QLabel;

namespace targomat {

// Makes `label` a colour label: its text (the colour exactly as the project holds it) is drawn
// as plain text, with a small swatch of the colour before it when the text names a valid colour,
// and elided when it is too long, the whole text then in the tool tip. The label's text stays
// the whole colour, so reading it gives the project's field. Its width no longer follows its
// text: it is as wide as a "#RRGGBB" colour with its swatch.
void makeColorLabel(QLabel* label);

// The width of a colour label of `label`'s font and frame.
int colorLabelWidth(const QLabel* label);

} // namespace targomat
