// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tools/Snippet.h"
#include "ui/dialogs/ColorPaletteDialog.h"
#include "ui/dialogs/ImageDialog.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <string>

class QLineEdit;
class QScrollArea;

namespace Ui {
class TextEditorDialog;
}

namespace targomat {

// The text editor: builds formatted text, marquee and link snippets, line breaks, pictures and
// the gallery marker into one piece of HTML that the main form appends to the description. One
// object lives as long as the main form; the colours, the link address and the gallery mark
// survive between openings, everything else starts afresh.
class TextEditorDialog : public QDialog {
    Q_OBJECT

public:
    explicit TextEditorDialog(QWidget* parent = nullptr);
    ~TextEditorDialog() override;

    // Every opening resets the form; true when closed with "Zapisz i zamknij".
    bool run();
    const std::string& generatedCode() const;
    // What the open editor has collected so far, before "Zapisz i zamknij".
    std::string collectedText() const;
    bool galleryInserted() const;
    // The main form's gallery command marks the editor, so its own gallery box stays disabled.
    void setGalleryInserted(bool inserted);

signals:
    // The collected text changed (the main form keeps it for recovery).
    void collectedChanged();

public slots:
    // Escape and the close box: collected HTML is dropped only after a "Tak" (not asked when
    // the system ends the program: the main form has kept the text).
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Takes the controls into the fields; false (after a message, fields unchanged) when a speed
    // field does not hold a whole number.
    bool readForm();
    void refreshForm();
    void applyModeLayout();
    void resetForOpening();
    void setExpanded(bool expanded);
    // The whole editor when the screen has room for it, else as much as fits, with scroll bars.
    void fitToScreen();

    void modeClicked();
    void pickInto(HtmlColor& field);
    void addSnippet();
    void addLineBreak();
    void addImage();
    void galleryClicked();
    void toggleCollapsed();
    void saveAndClose();

    std::unique_ptr<Ui::TextEditorDialog> ui_;
    QScrollArea* scroll_ = nullptr; // holds the designed form
    ColorPaletteDialog palette_;
    ImageDialog imageDialog_;

    SnippetSettings settings_;
    std::string generatedCode_;
    bool galleryInserted_ = false;
    QString colorCaption_;
};

} // namespace targomat
