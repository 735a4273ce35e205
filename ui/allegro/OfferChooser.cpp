// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/allegro/OfferChooser.h"

#include "allegroapi/Send.h"
#include "storage/RunState.h"
#include "ui/allegro/AllegroConnection.h"
#include "ui/common/DialogButtons.h"
#include "ui/common/QtText.h"

#include "ui_offerchooser.h"

#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <chrono>
#include <utility>

namespace targomat {
namespace {

using allegroapi::OfferSummary;

// The limit passed with each offer request. showMore() continues from the count of rows already
// shown, so after a full first page the next request asks for 50 offers from offset 50.
constexpr std::size_t PageSize = 50;
constexpr int PictureSide = 64;
// Both roles are stored on the number column. Rows are read back through them, not through the
// displayed text.
constexpr int IdRole = Qt::UserRole;
constexpr int NameRole = Qt::UserRole + 1;

// Unscoped, so the names serve directly as the int column indexes that QTreeWidget takes; their
// order has to match the tree's columns.
enum Column { PictureColumn, NameColumn, NumberColumn };

} // namespace

// What a search job hands from its worker to found(). The offset travels with the page, so found()
// can tell a new search (0) from a continuation.
struct OfferChooser::Found {
    allegroapi::ApiResultOf<allegroapi::OfferList> result;
    std::size_t offset = 0;
    std::string failure; // the connection could not be made
};

OfferChooser::OfferChooser(AllegroConnection& connection, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::OfferChooser>()), connection_(connection),
      searchWorker_(this), pictureWorker_(this) {
    ui_->setupUi(this);
    arrangeDialogButtons(ui_->okButton, ui_->cancelButton);
    ui_->offersTree->setIconSize(QSize(PictureSide, PictureSide));
    ui_->offersTree->setColumnWidth(PictureColumn, PictureSide + 8);
    ui_->offersTree->setColumnWidth(NameColumn, 360);
    connect(ui_->okButton, &QPushButton::clicked, this, &OfferChooser::accept);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &OfferChooser::reject);
    connect(ui_->searchButton, &QPushButton::clicked, this, &OfferChooser::search);
    connect(ui_->moreButton, &QPushButton::clicked, this, &OfferChooser::showMore);
    ui_->searchEdit->installEventFilter(this);
    // Inside the empty list of recent offers: how it fills, and how to find an offer meanwhile.
    emptyHint_ = new QLabel(QStringLiteral("Tu pojawią się oferty, do których wyślesz opis.\n"
                                           "Kliknij „Szukaj”, aby zobaczyć swoje oferty na "
                                           "Allegro (wpisz część nazwy, by zawęzić)."),
                            ui_->offersTree->viewport());
    emptyHint_->setObjectName(QStringLiteral("emptyHint"));
    emptyHint_->setWordWrap(true);
    emptyHint_->setAlignment(Qt::AlignCenter);
    emptyHint_->setEnabled(false); // drawn greyed, as a hint is
    emptyHint_->hide();
    // A layout on the viewport keeps the hint spread over the list's area when the dialog is
    // resized.
    auto* hintLayout = new QVBoxLayout(ui_->offersTree->viewport());
    hintLayout->addWidget(emptyHint_);
    connect(ui_->offersTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The item is null when no row is current; the number already in the box then stays.
        if (item)
            ui_->offerEdit->setText(item->data(NumberColumn, IdRole).toString());
    });
    connect(ui_->offersTree, &QTreeWidget::itemActivated, this, &OfferChooser::itemChosen);
}

// The workers' callbacks use this dialog and its widgets, so both are stopped while all of these
// still exist.
OfferChooser::~OfferChooser() {
    searchWorker_.stop();
    pictureWorker_.stop();
}

void OfferChooser::prepare(const QString& currentOffer) {
    // Forgets an earlier choice, so that a cancelled run after an accepted one returns nothing.
    chosen_.reset();
    ui_->offerEdit->setText(currentOffer);
    ui_->searchEdit->clear();
    ui_->statusLabel->clear();
    showRecent();
    ui_->searchEdit->setFocus();
}

std::optional<OfferSummary> OfferChooser::choose(const QString& currentOffer) {
    prepare(currentOffer);
    // The result code isn't needed: only accept() fills chosen_, so it is still empty after a
    // cancel.
    exec();
    return chosen_;
}

bool OfferChooser::searching() const {
    return searchWorker_.busy();
}

QString OfferChooser::statusText() const {
    return ui_->statusLabel->text();
}

void OfferChooser::showRecent() {
    clearOffers();
    ui_->listCaption->setText(QStringLiteral("Ostatnie oferty:"));
    ui_->moreButton->setEnabled(false);
    addOffers(allegroapi::recentOffers(connection_.run()));
    emptyHint_->setVisible(ui_->offersTree->topLevelItemCount() == 0);
}

void OfferChooser::clearOffers() {
    // Must come before clear(), which deletes the items: the picture job and the functions it
    // posts hold plain pointers to them.
    pictureWorker_.stop();
    ui_->offersTree->clear();
    emptyHint_->hide();
}

void OfferChooser::addOffers(const std::vector<OfferSummary>& offers) {
    for (const OfferSummary& offer : offers) {
        // Constructing the item with the tree appends it as a top-level row and gives the tree its
        // ownership.
        auto* item = new QTreeWidgetItem(ui_->offersTree);
        item->setText(NameColumn, utf8ToQString(offer.name));
        item->setText(NumberColumn, utf8ToQString(offer.id));
        item->setData(NumberColumn, IdRole, utf8ToQString(offer.id));
        item->setData(NumberColumn, NameRole, utf8ToQString(offer.name));
        // The tool tip is also the row's store for the picture address: loadPictures() and
        // accept() read it from here.
        item->setToolTip(PictureColumn, utf8ToQString(offer.firstPicture));
    }
    loadPictures();
}

void OfferChooser::search() {
    startSearch(0);
}

void OfferChooser::showMore() {
    startSearch(shown_);
}

// Starts one page request, or does nothing while another runs. The rows already listed stay until
// found() has a good answer, so a failure leaves them usable.
void OfferChooser::startSearch(std::size_t offset) {
    if (searching())
        return;
    // The name is taken from the box only for a first page. If the user finds 50 offers, edits the
    // box and then asks for more, the second page still belongs to the first name.
    if (offset == 0)
        searchedName_ = ui_->searchEdit->text().trimmed();
    std::string failure;
    std::shared_ptr<AllegroConnection::Calls> calls = connection_.calls(failure);
    if (!calls) {
        ui_->statusLabel->setText(utf8ToQString(failure));
        return;
    }
    ui_->statusLabel->setText(QStringLiteral("Szukanie ofert…"));
    ui_->searchButton->setEnabled(false);
    ui_->moreButton->setEnabled(false);
    // The job gets its own copies of the name and offset and a share in the calls object, so it
    // reads no member of the dialog from the worker's thread.
    const std::string name = utf8FromQString(searchedName_);
    searchWorker_.start<Found>(
        [calls, name, offset](const WorkRun& run) {
            Found result;
            result.offset = offset;
            result.result = calls->client.offers(name, PageSize, offset, &run.cancelFlag());
            return result;
        },
        [this](const Found& result) { found(result); },
        [this](const WorkFailure& thrown) {
            ui_->searchButton->setEnabled(true);
            ui_->moreButton->setEnabled(shown_ < total_);
            ui_->statusLabel->setText(thrown.text());
        });
}

void OfferChooser::found(const Found& result) {
    ui_->searchButton->setEnabled(true);
    if (!result.result.ok()) {
        ui_->statusLabel->setText(utf8ToQString(result.result.message));
        // shown_ is unchanged here, so asking for more again repeats the page that failed.
        ui_->moreButton->setEnabled(shown_ < total_);
        return;
    }
    if (result.offset == 0) {
        clearOffers();
        shown_ = 0;
    }
    const allegroapi::OfferList& page = result.result.value;
    shown_ += page.offers.size();
    // The total is never below the rows shown. With 50 rows and a reported total of 120 the status
    // reads 50 of 120; a reported total of 49 would be raised to 50.
    total_ = std::max(page.totalCount, shown_);
    ui_->listCaption->setText(searchedName_.isEmpty()
                                  ? QStringLiteral("Twoje oferty:")
                                  : QStringLiteral("Oferty z „%1” w nazwie:").arg(searchedName_));
    ui_->statusLabel->setText(total_ == 0
                                  ? QStringLiteral("Nie znaleziono żadnej oferty.")
                                  : QStringLiteral("Pokazano %1 z %2.").arg(shown_).arg(total_));
    // An empty page ends the paging even below the total: at 100 of 120 the next request would
    // otherwise repeat offset 100.
    ui_->moreButton->setEnabled(shown_ < total_ && !page.offers.empty());
    addOffers(page.offers);
}

// The first pictures of the rows that have none yet, one after another; each shows as soon as it
// has come. A picture that cannot be had leaves its row without one.
void OfferChooser::loadPictures() {
    // A new job replaces the running one. Rows whose picture had not come yet still have a null
    // icon, so the loop below collects them again along with the new rows.
    pictureWorker_.stop();
    // Filled here because the tree may be read only on the window's thread; the job merely carries
    // the item pointers along and leaves their use to the posted function.
    std::vector<std::pair<QTreeWidgetItem*, std::string>> pictures;
    for (int i = 0; i < ui_->offersTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ui_->offersTree->topLevelItem(i);
        const QString address = item->toolTip(PictureColumn);
        if (!address.isEmpty() && item->icon(PictureColumn).isNull())
            pictures.emplace_back(item, utf8FromQString(address));
    }
    if (pictures.empty())
        return;
    std::shared_ptr<allegroapi::Transport> transport = connection_.transport();
    const allegroapi::Environment environment = connection_.environment();
    // A picture that cannot be read leaves its row without one, whatever went wrong.
    pictureWorker_.start<bool>(
        [transport, environment, pictures = std::move(pictures)](const WorkRun& run) {
            for (const auto& [item, address] : pictures) {
                if (run.cancelled())
                    break;
                const std::optional<allegroapi::HttpRequest> request =
                    allegroapi::thumbnailRequest(address, environment);
                if (!request)
                    continue;
                const allegroapi::HttpResult got = transport->send(*request, &run.cancelFlag());
                if (!got.ok() || got.response.status != 200)
                    continue;
                QImage image;
                if (!image.loadFromData(utf8Bytes(got.response.body)))
                    continue;
                // Fits the picture into the square without distortion: 800 by 600 becomes 64 by
                // 48.
                image = image.scaled(PictureSide, PictureSide, Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation);
                // The job works on a QImage, which may be used off the window's thread; the
                // QPixmap and the row are touched only in the posted function.
                run.post([row = item, image] {
                    row->setIcon(PictureColumn, QIcon(QPixmap::fromImage(image)));
                });
            }
            return true;
        },
        [](bool) {}, [](const WorkFailure&) {});
}

void OfferChooser::itemChosen(QTreeWidgetItem* item) {
    if (!item)
        return;
    // Puts the row's number in the box first, since accept() takes the offer from there.
    ui_->offerEdit->setText(item->data(NumberColumn, IdRole).toString());
    accept();
}

bool OfferChooser::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the search box searches rather than choosing.
    if (watched == ui_->searchEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            search();
            // The key stops here; passed on, it could press the dialog's default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void OfferChooser::accept() {
    const std::string id = utf8FromQString(ui_->offerEdit->text().trimmed());
    // A number that fails the check keeps the dialog open, with chosen_ unchanged and the cursor
    // back in the box.
    if (!allegroapi::isOfferId(id)) {
        ui_->statusLabel->setText(QStringLiteral("Numer oferty to same cyfry, np. 7712345678."));
        ui_->offerEdit->setFocus();
        return;
    }
    // A typed number that matches no listed row is accepted too, with an empty name and picture.
    OfferSummary offer{id, {}, {}};
    for (int i = 0; i < ui_->offersTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ui_->offersTree->topLevelItem(i);
        if (item->data(NumberColumn, IdRole).toString() == ui_->offerEdit->text().trimmed()) {
            offer.name = utf8FromQString(item->data(NumberColumn, NameRole).toString());
            offer.firstPicture = utf8FromQString(item->toolTip(PictureColumn));
        }
    }
    chosen_ = std::move(offer);
    searchWorker_.stop();
    pictureWorker_.stop();
    QDialog::accept();
}

// Escape and the close box also end up here through QDialog, so the workers stop on those paths as
// well.
void OfferChooser::reject() {
    searchWorker_.stop();
    pictureWorker_.stop();
    QDialog::reject();
}

} // namespace targomat
