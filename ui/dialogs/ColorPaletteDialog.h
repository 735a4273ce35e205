// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/AuctionProject.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QPushButton;

namespace Ui {
class ColorPaletteDialog;
}

namespace targomat {

// The colour palette: 216 swatches and an own-colour edit. Each owner keeps its own object, so
// the own colour typed into it survives between openings.
class ColorPaletteDialog : public QDialog {
    Q_OBJECT

public:
    explicit ColorPaletteDialog(QWidget* parent = nullptr);
    ~ColorPaletteDialog() override;

    // Runs modally; `selectedColor` is the colour handed in. Returns false when cancelled;
    // on true, selectedColor holds the chosen colour. Use with targomat::pickColor:
    //   pickColor(project.backgroundColor, [&](HtmlColor& c) { return palette.pick(c); })
    bool pick(HtmlColor& selectedColor);
    const std::string& ownColor() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSwatches(); // the 216 buttons with their pictures, on the first opening
    void swatchClicked(int index);
    void ownColorEdited(const QString& text);
    void explainOwnColor();

    std::unique_ptr<Ui::ColorPaletteDialog> ui_;
    std::vector<QPushButton*> swatchButtons_;
    HtmlColor selectedColor_;
    std::string ownColor_;
    bool swatchPicturesLoaded_ = false;
};

} // namespace targomat
