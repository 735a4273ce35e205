// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "marketplace/AllegroDescription.h"

#include <QDialog>

#include <cstddef>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QVBoxLayout;

namespace targomat {

// "Opis sekcyjny Allegro": the project's description as Allegro's sections, drawn as Allegro shows
// them, with the budget of Allegro's limits, what the conversion changed or left out, and the
// commands that take the description (or one section of it) to Allegro. The parts of the form that
// belong in other tabs of the offer are shown apart, each with its own copy button.
class AllegroDescriptionDialog : public QDialog {
    Q_OBJECT

public:
    explicit AllegroDescriptionDialog(QWidget* parent = nullptr);

    // The menu command's end: a refused conversion is told in an "Informacja" box. Without a main
    // header there is nothing to show; a description over Allegro's limits is still shown, so the
    // seller sees what to shorten, but gives no JSON.
    // With `send`, the window has a button "Wyślij do Allegro..." that closes it and calls `send`.
    static void open(QWidget* parent, allegro::Conversion conversion,
                     const std::function<void()>& send = {});
    void offerSending(const std::function<void()>& send);

    void setConversion(allegro::Conversion conversion);
    const allegro::Conversion& conversion() const { return conversion_; }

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
    void followCursor(); // a click into a section selects it

    allegro::Conversion conversion_;
    std::vector<int> sectionStarts_; // document position of each section's caption

    QLabel* refusalLabel_ = nullptr;
    QLabel* budgetLabel_ = nullptr;
    QTextBrowser* sectionsView_ = nullptr;
    QComboBox* sectionCombo_ = nullptr;
    QPushButton* copySectionButton_ = nullptr;
    QPushButton* copyJsonButton_ = nullptr;
    QPushButton* saveJsonButton_ = nullptr;
    QTabWidget* sideTabs_ = nullptr;
    QListWidget* findingsList_ = nullptr;
    QWidget* otherTabsPage_ = nullptr;
    QVBoxLayout* otherTabsLayout_ = nullptr;
};

} // namespace targomat
