// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "marketplace/AllegroDescription.h"
#include "storage/FileStatus.h"

#include <QDialog>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QListWidgetItem;

namespace Ui {
class AllegroDescriptionDialog;
}

namespace targomat {

// "Opis sekcyjny Allegro": the project's description as Allegro's sections, drawn as Allegro shows
// them, with the budget of Allegro's limits, what the conversion changed or left out, and the
// commands that take the description (or one section of it) to Allegro. The parts of the form that
// belong in other tabs of the offer are shown apart, each with its own copy button. A double-click
// on a note closes the window and names the note's box of the form.
class AllegroDescriptionDialog : public QDialog {
    Q_OBJECT

public:
    // Writes the JSON to a file the user chose: the run's own writer (RunState::saveExport).
    using SaveFile =
        std::function<FileStatus(const std::filesystem::path& file, const std::string& json)>;

    explicit AllegroDescriptionDialog(QWidget* parent = nullptr, SaveFile save = {});
    ~AllegroDescriptionDialog() override;

    // The menu command's end: a refused conversion is told in an "Informacja" box. Without a main
    // header there is nothing to show; a description over Allegro's limits is still shown, so the
    // seller sees what to shorten, but gives no JSON. Returns the box of the note the user
    // double-clicked, if the window closed that way. With `send`, the window has a button
    // "Wyślij do Allegro..." that closes it and calls `send`.
    static std::optional<PageField> open(QWidget* parent, allegro::Conversion conversion,
                                         SaveFile save, const std::function<void()>& send = {});
    void offerSending(const std::function<void()>& send);

    void setConversion(allegro::Conversion conversion);
    const allegro::Conversion& conversion() const { return conversion_; }
    std::optional<PageField> chosenField() const { return chosen_; }

    // The section the copy command takes (0-based); -1 when there is none.
    int selectedSection() const;
    void selectSection(int index);

    // Commands, also reachable through the buttons.
    void copySelectedSection();
    void copyJson();
    void saveJson();
    void copyOtherTab(std::size_t index);

private:
    void showSections();
    void showFindings();
    void showOtherTabs();
    void showForeignPictures();
    void followCursor(); // a click into a section selects it
    void findingActivated(QListWidgetItem* item);

    std::unique_ptr<Ui::AllegroDescriptionDialog> ui_;
    SaveFile save_;
    allegro::Conversion conversion_;
    std::vector<int> sectionStarts_; // document position of each section's caption
    std::optional<PageField> chosen_;
};

} // namespace targomat
