// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "allegroapi/ApiClient.h"
#include "ui/common/Worker.h"

#include <QDialog>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QTreeWidgetItem;

namespace Ui {
class OfferChooser;
}

namespace targomat {

class AllegroConnection;

// Choosing the offer a description goes to: its number typed, or picked from the offers sent to
// lately or from the seller's offers on Allegro, searched by name, each with its name, number and
// first picture. The searches and the pictures come off the window's thread.
class OfferChooser : public QDialog {
    Q_OBJECT

public:
    OfferChooser(AllegroConnection& connection, QWidget* parent = nullptr);
    ~OfferChooser() override;

    // The chosen offer (its name when it came from a list), or nothing when cancelled.
    std::optional<allegroapi::OfferSummary> choose(const QString& currentOffer);
    // choose() without its modal run: the recent offers shown, `currentOffer` in the box.
    void prepare(const QString& currentOffer);
    const std::optional<allegroapi::OfferSummary>& chosen() const { return chosen_; }

    // Commands, also reachable through the buttons.
    void search();
    void showMore();
    bool searching() const;
    QString statusText() const;

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Found;

    void showRecent();
    void clearOffers();
    void startSearch(std::size_t offset);
    void found(const Found& result);
    void addOffers(const std::vector<allegroapi::OfferSummary>& offers);
    void loadPictures();
    void itemChosen(QTreeWidgetItem* item);

    std::unique_ptr<Ui::OfferChooser> ui_;
    AllegroConnection& connection_;
    QLabel* emptyHint_ = nullptr;
    QString searchedName_;
    std::size_t shown_ = 0;
    std::size_t total_ = 0;
    std::optional<allegroapi::OfferSummary> chosen_;
    // Last: their threads end before the list they fill goes. A picture of a list emptied
    // meanwhile is dropped, as the list's worker was stopped.
    Worker searchWorker_;
    Worker pictureWorker_;
};

} // namespace targomat
