// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/allegro/AllegroSendDialog.h"

#include "marketplace/AllegroRules.h"
#include "storage/RunState.h"
#include "storage/TranslationLinks.h"
#include "ui/allegro/AllegroAccountDialog.h"
#include "ui/allegro/AllegroConnection.h"
#include "ui/allegro/OfferChooser.h"
#include "ui/common/Interaction.h"
#include "ui/common/QtText.h"
#include "ui/common/ScreenFit.h"

#include "ui_allegrosenddialog.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QScreen>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <set>
#include <string>

#include <utility>

namespace targomat {
namespace {

using allegroapi::Progress;
using allegroapi::SendOutcome;
using allegroapi::SendReport;

// The first line of a send's result, from the outcome table the command-line tool reads too.
QString outcomeText(SendOutcome outcome) {
    return utf8ToQString(allegroapi::outcomeInfo(outcome).text);
}

// The text of every local picture's tick, after the file's name.
constexpr auto AiTick = u": zdjęcie wygenerowane lub przerobione przez AI";

// Reads the rows top to bottom. Since progressed() rewrites the last step in place, steps() holds
// the latest count of a counted step, not the counts before it.
QStringList texts(const QListWidget* list) {
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->item(i)->text();
    return all;
}

} // namespace

AllegroSendDialog::AllegroSendDialog(AllegroConnection& connection, TakeProject takeProject,
                                     CurrentFormFile currentFile, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::AllegroSendDialog>()), connection_(connection),
      takeProject_(std::move(takeProject)), currentFile_(std::move(currentFile)), worker_(this) {
    // Must come first: the ui_ pointers used below are set by setupUi().
    ui_->setupUi(this);
    // A window beside the form: the form stays usable while a send runs.
    setModal(false);
    // setWindowFlags() replaces the whole set, so a hint left out here is not asked for. Changing
    // flags also hides a visible window, which does no harm before the first show().
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    ui_->progressBar->hide();
    connect(ui_->sendButton, &QPushButton::clicked, this, &AllegroSendDialog::send);
    connect(ui_->cancelSendButton, &QPushButton::clicked, this, &AllegroSendDialog::cancelSend);
    connect(ui_->restoreButton, &QPushButton::clicked, this, &AllegroSendDialog::restorePrevious);
    connect(ui_->chooseOfferButton, &QPushButton::clicked, this, &AllegroSendDialog::chooseOffer);
    connect(ui_->accountButton, &QPushButton::clicked, this, &AllegroSendDialog::editAccount);
    connect(ui_->closeButton, &QPushButton::clicked, this, &AllegroSendDialog::reject);
    connect(ui_->resultLabel, &QLabel::linkActivated, this, &AllegroSendDialog::openLink);
    // itemChanged is raised by changes made in code as well as by the seller's click, which is why
    // showPictures() blocks the list's signals while it fills it.
    connect(ui_->picturesList, &QListWidget::itemChanged, this, &AllegroSendDialog::pictureTicked);
    ui_->picturesCaption->hide();
    ui_->picturesList->hide();
    connect(ui_->checkTranslationsButton, &QPushButton::clicked, this,
            &AllegroSendDialog::checkTranslations);
    connect(ui_->machineTranslationButton, &QPushButton::clicked, this,
            &AllegroSendDialog::machineTranslation);
    // textEdited comes from the seller's typing and not from setText(), so a number filled in by
    // the constructor or chooseOffer() keeps the name set beside it. A typed number no longer
    // belongs to the name shown, so the name is cleared.
    connect(ui_->offerEdit, &QLineEdit::textEdited, this, [this] {
        ui_->offerNameLabel->clear();
        showRestorable();
    });
    // The last offer sent to is the likeliest next one.
    const std::vector<allegroapi::OfferSummary> recent =
        allegroapi::recentOffers(connection_.run());
    // The restore button is not set here for the number filled in; present() does that through
    // refresh() before the window is shown.
    if (!recent.empty()) {
        ui_->offerEdit->setText(utf8ToQString(recent.front().id));
        ui_->offerNameLabel->setText(utf8ToQString(recent.front().name));
    }
}

AllegroSendDialog::~AllegroSendDialog() {
    // The send's thread uses the connection; it ends (cancelled) before anything goes.
    worker_.stop();
}

// During a send the form is not taken again and the picture list stays as it is. When takeProject_
// gives nothing, the earlier list stays too. The sender gets a null client, as listing local files
// here makes no use of a connection.
void AllegroSendDialog::present() {
    refresh();
    // The list of pictures first: it sets the window's height before the window is placed.
    if (!sending())
        if (std::optional<SendSource> source = takeProject_())
            showPictures(allegroapi::Sender(connection_.run(), nullptr, connection_.environment())
                             .localFiles(source->project, source->settings));
    if (!placed_)
        placeBesideForm();
    show();
    raise();
    activateWindow();
}

void AllegroSendDialog::placeBesideForm() {
    QWidget* form = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    // Leaving before placed_ is set means that the next present() tries to place the window again.
    if (form == nullptr || form->screen() == nullptr)
        return;
    placed_ = true; // once: where the seller moves it later stays
    adjustSize();
    // The window manager's frame is not known before the first showing: two lines of title.
    const QSize decoration(2, 2 * fontMetrics().height());
    // The placing is reckoned on the outer size and the resize on the inner one. With a font
    // height of 16 the decoration is 2 x 32: a 400 x 300 window asks for 402 x 332, and if it gets
    // that, the decoration is taken off again and 400 x 300 is left.
    const QRect placed =
        besideWindow(form->frameGeometry(), size() + decoration, minimumSizeHint() + decoration,
                     form->screen()->availableGeometry());
    move(placed.topLeft());
    resize(placed.size() - decoration);
}

bool AllegroSendDialog::sending() const {
    // The window keeps no flag of its own for this: the worker's state is the one answer, and the
    // commands that start a run check it first.
    return worker_.busy();
}

QStringList AllegroSendDialog::steps() const {
    return texts(ui_->stepsList);
}

QStringList AllegroSendDialog::lines() const {
    return texts(ui_->linesList);
}

QStringList AllegroSendDialog::pictures() const {
    return texts(ui_->picturesList);
}

// Rebuilds the list from nothing. The path kept in an item is the normalised one, the same form
// the remembered ticks are looked up by, so a tick saved by pictureTicked() is found here again.
void AllegroSendDialog::showPictures(const std::vector<std::string>& files) {
    const std::set<std::string> ticked = allegroapi::aiPictures(connection_.run());
    // The setters below change items already in the list, and each change would raise itemChanged.
    // pictureTicked() would then run on an item that has no tick yet, take it as unticked, and
    // erase and save its path halfway through the fill.
    const QSignalBlocker quiet(ui_->picturesList);
    ui_->picturesList->clear();
    for (const std::string& picture : files) {
        const std::string path =
            allegroapi::normalPicturePath(allegroapi::localPicturePath(picture));
        const QString shown = utf8ToQString(path);
        // Giving the list as parent both appends the item and hands over its ownership. The text
        // shows just the file's name, so pictures of the same name in two folders are told apart
        // by the tooltip.
        auto* item = new QListWidgetItem(QFileInfo(shown).fileName() + QString::fromUtf16(AiTick),
                                         ui_->picturesList);
        item->setData(Qt::UserRole, shown);
        item->setToolTip(shown);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked.contains(path) ? Qt::Checked : Qt::Unchecked);
    }
    const bool any = ui_->picturesList->count() > 0;
    ui_->picturesCaption->setVisible(any);
    ui_->picturesList->setVisible(any);
}

void AllegroSendDialog::pictureTicked(QListWidgetItem* item) {
    // The remembered set is read afresh, changed by one path and saved whole. Paths of pictures
    // that are not in the list now therefore keep their ticks.
    std::set<std::string> ticked = allegroapi::aiPictures(connection_.run());
    const std::string path = utf8FromQString(item->data(Qt::UserRole).toString());
    if (item->checkState() == Qt::Checked)
        ticked.insert(path);
    else
        ticked.erase(path);
    showFileError(this, allegroapi::saveAiPictures(connection_.run(), ticked));
}

QString AllegroSendDialog::resultText() const {
    return ui_->resultLabel->text();
}

// A check with side effects: on a number that does not fit, it replaces the result text and moves
// the focus, so callers just return. They call it before begin(), which would clear the last run's
// lines.
bool AllegroSendDialog::offerTyped() {
    if (allegroapi::isOfferId(typedOffer()))
        return true;
    ui_->resultLabel->setText(QStringLiteral("Wpisz numer oferty (same cyfry) albo wybierz ofertę "
                                             "z listy."));
    ui_->offerEdit->setFocus();
    return false;
}

std::string AllegroSendDialog::typedOffer() const {
    // Spaces around a pasted number are dropped here, so the check, the calls and the comparison
    // in ended() work on the same text.
    return utf8FromQString(ui_->offerEdit->text().trimmed());
}

void AllegroSendDialog::refresh() {
    const std::string caption = connection_.signedInCaption();
    ui_->accountLabel->setText(caption.empty() ? QStringLiteral("nie zalogowano")
                                               : utf8ToQString(caption));
    // The translation rows are left alone during a run because the answer in checkTranslations()
    // is written to the list by row number. setSending(false) calls refresh() again at the end of
    // a run.
    showRestorable();
    if (!sending())
        showTranslations();
}

// Whichever file of the offer is open, the rows come out the same: an open translation is first
// traced to its main file, and the list is built from there. currentFile_ may be an empty
// function, the constructor's default, and calling that would throw, hence the test before the
// call.
void AllegroSendDialog::showTranslations() {
    const std::optional<std::filesystem::path> current =
        currentFile_ ? currentFile_() : std::optional<std::filesystem::path>();
    std::vector<Row> rows;
    if (current) {
        std::filesystem::path main = *current;
        if (const std::optional<TranslationLink> link = translationLinkOf(main))
            main = link->main;
        const std::vector<TranslationLink> translations = translationsOf(main);
        if (!translations.empty()) {
            // The description is row 0 whenever there are rows at all. send(), checkTranslations()
            // and machineTranslation() rely on that position.
            rows.push_back({{}, main});
            // A language without a foreign site gets no row. machineTranslation() depends on this,
            // as it uses the site of a chosen translation without testing it for null.
            for (const TranslationLink& link : translations)
                if (allegro::rules::foreignSite(link.language) != nullptr)
                    rows.push_back({link.language, link.translation});
        }
    }
    // The same rows keep their ticks and states.
    const bool same =
        rows.size() == rows_.size() &&
        std::equal(rows.begin(), rows.end(), rows_.begin(), [](const Row& a, const Row& b) {
            return a.language == b.language && a.file == b.file;
        });
    // Done before the early return below: even when the rows are unchanged, the buttons must
    // follow the start and end of a run.
    for (QWidget* part : {static_cast<QWidget*>(ui_->translationsCaption),
                          static_cast<QWidget*>(ui_->translationsList),
                          static_cast<QWidget*>(ui_->checkTranslationsButton),
                          static_cast<QWidget*>(ui_->machineTranslationButton)})
        part->setVisible(!rows.empty());
    ui_->machineTranslationButton->setEnabled(!sending());
    ui_->checkTranslationsButton->setEnabled(!sending());
    if (same)
        return;
    // rows_ and the tree's items are filled together in the same order, and other methods use one
    // index for both. A change to one must be made to the other.
    rows_ = std::move(rows);
    ui_->translationsList->clear();
    for (const Row& row : rows_) {
        const allegro::rules::ForeignSite* site = allegro::rules::foreignSite(row.language);
        auto* item = new QTreeWidgetItem(ui_->translationsList);
        item->setText(0, site == nullptr
                             ? QStringLiteral("opis polski")
                             : QStringLiteral("%1 (%2)").arg(utf8ToQString(site->name),
                                                             utf8ToQString(site->site)));
        // QString holds UTF-16, so going through u16string() keeps Polish letters in file names
        // whole, whereas a narrow string would depend on the system's code page on Windows.
        item->setText(1, QString::fromStdU16String(row.file.filename().u16string()));
        item->setToolTip(1, QString::fromStdU16String(row.file.u16string()));
        // New rows start ticked and unchecked against the offer. Opening a file with other
        // translations therefore forgets the ticks and states of the former list.
        item->setText(2, QStringLiteral("nie sprawdzono"));
        item->setCheckState(0, Qt::Checked);
    }
    ui_->translationsList->resizeColumnToContents(0);
    ui_->translationsList->resizeColumnToContents(1);
    if (!rows_.empty())
        ui_->translationsList->setCurrentItem(ui_->translationsList->topLevelItem(0));
}

QStringList AllegroSendDialog::translationRows() const {
    QStringList rows;
    for (int i = 0; i < ui_->translationsList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ui_->translationsList->topLevelItem(i);
        // A row reads, for example, "[x] opis polski", tab, file name, tab, "nie sprawdzono". The
        // four values go into one arg() call, which fills the places in a single pass, so a file
        // name containing "%1" is not filled in again.
        rows << QStringLiteral("%1%2\t%3\t%4")
                    .arg(item->checkState(0) == Qt::Checked ? QStringLiteral("[x] ")
                                                            : QStringLiteral("[ ] "),
                         item->text(0), item->text(1), item->text(2));
    }
    return rows;
}

std::optional<SendSource> AllegroSendDialog::formOf(std::size_t row) {
    const std::optional<std::filesystem::path> current =
        currentFile_ ? currentFile_() : std::optional<std::filesystem::path>();
    // The empty test must stand first, since send() asks for row 0 even when there are no rows.
    // For the open file the form's controls are taken, so edits not yet saved are sent.
    if (rows_.empty() || (current && *current == rows_[row].file))
        return takeProject_();
    // Another file of the offer: as saved, read the way the form reads it, with the run's
    // seller and side files.
    RunState run = connection_.run();
    // The file is restored into a local RunState, so reading a translation does not replace the
    // project that the connection's run holds.
    if (const SnapshotRestore restored = run.restoreNamedSnapshot(rows_[row].file);
        !restored.status) {
        showFileError(this, restored.status);
        return std::nullopt;
    }
    return SendSource{run.project(), run.generatorSettings()};
}

void AllegroSendDialog::showRestorable() {
    const allegroapi::Sender sender(connection_.run(), nullptr, connection_.environment());
    // Runs at each edit of the number as well as from refresh(), so the button follows the offer
    // typed. Here too the sender has a null client.
    ui_->restoreButton->setEnabled(!sending() && sender.hasPrevious(typedOffer()));
}

void AllegroSendDialog::setSending(bool sending) {
    ui_->sendButton->setEnabled(!sending);
    ui_->offerEdit->setReadOnly(sending);
    ui_->chooseOfferButton->setEnabled(!sending);
    ui_->accountButton->setEnabled(!sending);
    ui_->cancelSendButton->setEnabled(sending);
    // Closing stays possible during a run, because reject() turns it into a cancel.
    ui_->closeButton->setEnabled(true);
    if (sending)
        ui_->restoreButton->setEnabled(false);
    else
        refresh();
}

void AllegroSendDialog::openLink(const QString& address) {
    if (!QDesktopServices::openUrl(QUrl(address)))
        showInformation(this, QStringLiteral("Nie udało się otworzyć przeglądarki; adres oferty: "
                                             "%1")
                                  .arg(address));
}

// Works in two worker runs with a question between them. The first run lists the local files; its
// callback, back in the window, asks for consent; launch() then starts the second run, which talks
// to Allegro. The forms are copied into jobs beforehand, so later edits do not reach this send.
void AllegroSendDialog::send() {
    if (sending())
        return;
    if (!offerTyped())
        return;
    // The description, then each translation ticked. The description's form is taken even when
    // it is not sent: each translation is compared with it.
    struct Job {
        std::string language;
        SendSource source;
    };
    // Shared, because the lambdas of both runs and the callback between them need the jobs after
    // send() has returned.
    auto jobs = std::make_shared<std::vector<Job>>();
    bool sendMain = true;
    // With no rows the loop still runs once, for the open form alone. With rows description, A and
    // B, of which just A is ticked, jobs becomes description and A, and sendMain is false. Job 0
    // is thus the description in every case, and the translations start at 1.
    for (std::size_t row = 0; row < std::max<std::size_t>(rows_.size(), 1); ++row) {
        const bool ticked =
            rows_.empty() ||
            ui_->translationsList->topLevelItem(static_cast<int>(row))->checkState(0) ==
                Qt::Checked;
        if (row == 0)
            sendMain = ticked;
        else if (!ticked)
            continue;
        std::optional<SendSource> source = formOf(row);
        // One form that cannot be taken stops the whole send, before begin() has cleared or locked
        // anything.
        if (!source)
            return;
        jobs->push_back({rows_.empty() ? std::string() : rows_[row].language, std::move(*source)});
    }
    // Job 0 is there even when unticked, so a single job with sendMain false means that nothing
    // was ticked.
    if (!sendMain && jobs->size() == 1) {
        ui_->resultLabel->setText(QStringLiteral("Zaznacz na liście opis albo tłumaczenie do "
                                                 "wysłania."));
        ui_->translationsList->setFocus();
        return;
    }
    const std::string offer = typedOffer();
    std::shared_ptr<AllegroConnection::Calls> calls =
        begin(QStringLiteral("Wysyłanie do oferty %1").arg(utf8ToQString(offer)));
    if (!calls)
        return;
    // What the send would make public goes before the seller first, off this thread (the
    // descriptions are converted for it); nothing is uploaded before the answer.
    const RunState& run = connection_.run();
    const allegroapi::Environment environment = connection_.environment();
    // The run is captured by reference and the jobs by shared pointer. The reference holds because
    // the destructor stops the worker before the window lets go of the connection.
    worker_.start<std::vector<std::string>>(
        [jobs, sendMain, &run, environment](const WorkRun&) {
            allegroapi::Sender sender(run, nullptr, environment);
            std::vector<std::string> files;
            // An unticked description is skipped here, so its pictures are not asked about. A file
            // used by several parts is listed once, at its first place: a, b and then b, c give a,
            // b, c.
            for (std::size_t i = sendMain ? 0 : 1; i < jobs->size(); ++i)
                for (std::string& file :
                     sender.localFiles((*jobs)[i].source.project, (*jobs)[i].source.settings))
                    if (std::find(files.begin(), files.end(), file) == files.end())
                        files.push_back(std::move(file));
            return files;
        },
        [this, jobs, sendMain, offer, calls, environment](const std::vector<std::string>& files) {
            // The list as the form is now, its ticks as remembered; they go with the uploads.
            showPictures(files);
            // A copy for this send. A tick changed after this point is remembered for later sends
            // but does not alter the uploads of this one.
            const std::set<std::string> ai = allegroapi::aiPictures(connection_.run());
            // "Przerwij" (or closing) while the files were looked for asks nothing.
            if (stopRequested_ || !publishingAgreed(files)) {
                // The window has been locked since begin(), so leaving without launch() has to go
                // through endRun() to free it.
                endRun(outcomeText(SendOutcome::Cancelled).toHtmlEscaped());
                return;
            }
            launch(
                calls,
                [jobs, sendMain, offer, environment, ai, this](allegroapi::Sender& sender,
                                                               const WorkRun& each) {
                    sender.pictures().setAiPictures(ai);
                    // Called on the worker's thread, where widgets must not be touched, so the
                    // step is posted to the window. It is captured by value because the posted
                    // call may run after the sender's own Progress has gone.
                    const auto progress = [&each, this](const Progress& step) {
                        each.post([this, step] { progressed(step); });
                    };
                    SendReport all;
                    all.outcome = SendOutcome::Sent;
                    // Part after part, each with its reasons before its notes.
                    const auto add = [&all](const SendReport& part) {
                        // The first `notes` lines of a part are its notes, the rest its reasons.
                        // With notes = 2 and lines n1, n2, r1, the part is added as r1, n1, n2.
                        // The min() keeps the iterators inside the list if the count exceeds it.
                        const std::size_t notes = std::min(part.notes, part.lines.size());
                        all.lines.insert(all.lines.end(),
                                         part.lines.begin() + static_cast<std::ptrdiff_t>(notes),
                                         part.lines.end());
                        all.lines.insert(all.lines.end(), part.lines.begin(),
                                         part.lines.begin() + static_cast<std::ptrdiff_t>(notes));
                        // The gravest outcome stands for the whole send; at equal severity the
                        // earlier part's outcome stays.
                        if (allegroapi::severityOf(part.outcome) >
                            allegroapi::severityOf(all.outcome))
                            all.outcome = part.outcome;
                        all.pictures.insert(all.pictures.end(), part.pictures.begin(),
                                            part.pictures.end());
                        if (all.offerPage.empty())
                            all.offerPage = part.offerPage;
                    };
                    const SendSource& main = jobs->front().source;
                    if (sendMain) {
                        const SendReport sent = sender.send(main.project, main.settings, offer,
                                                            false, progress, &each.cancelFlag());
                        add(sent);
                        // Never a translation of a description that failed.
                        if (sent.outcome != SendOutcome::Sent)
                            return all;
                    }
                    // Worked out from the description's form whether or not it was sent, as each
                    // translation is compared with this shape. It follows the description's send
                    // and uses the same sender's pictures.
                    const allegroapi::DescriptionShape shape =
                        allegroapi::shapeOf(allegroapi::prepare(main.project, main.settings,
                                                                sender.pictures(), environment));
                    for (std::size_t i = 1; i < jobs->size(); ++i) {
                        const Job& job = (*jobs)[i];
                        const SendReport one = sender.sendTranslation(
                            job.source.project, job.source.settings, offer, job.language, false,
                            &shape, progress, &each.cancelFlag());
                        add(one);
                        // A cancel or a missing sign-in would meet the remaining translations too,
                        // so the loop ends. After another failure the next translation is still
                        // tried, and add() keeps the failure in the result.
                        if (one.outcome == SendOutcome::Cancelled ||
                            one.outcome == SendOutcome::SignIn)
                            break;
                    }
                    return all;
                },
                false);
        },
        [this](const WorkFailure& thrown) { failed(thrown); });
}

void AllegroSendDialog::checkTranslations() {
    if (sending() || rows_.empty())
        return;
    if (!offerTyped())
        return;
    const std::string offer = typedOffer();
    std::shared_ptr<AllegroConnection::Calls> calls =
        begin(QStringLiteral("Odczyt tłumaczeń oferty %1").arg(utf8ToQString(offer)));
    if (!calls)
        return;
    using Answer = allegroapi::ApiResultOf<std::vector<allegroapi::OfferTranslation>>;
    // Started on the worker directly and not through launch(), since the answer is a list of
    // translations and not a SendReport. Capturing `calls` keeps the client alive until the
    // request ends.
    worker_.start<Answer>(
        [calls, offer](const WorkRun& each) {
            return calls->client.translations(offer, "", &each.cancelFlag());
        },
        [this](const Answer& answer) {
            if (!answer.ok()) {
                ui_->linesList->addItem(utf8ToQString(answer.message));
                endRun(outcomeText(allegroapi::outcomeOf(answer)).toHtmlEscaped());
                return;
            }
            for (std::size_t row = 0; row < rows_.size(); ++row) {
                // Starts as None, so a language that the answer does not mention shows that state.
                // Row 0, the description, gets a dash because it is not a translation.
                allegroapi::TranslationKind kind = allegroapi::TranslationKind::None;
                for (const allegroapi::OfferTranslation& translation : answer.value)
                    if (translation.language == rows_[row].language)
                        kind = translation.description;
                ui_->translationsList->topLevelItem(static_cast<int>(row))
                    ->setText(2, row == 0 ? QStringLiteral("—")
                                          : utf8ToQString(allegroapi::translationKindText(kind)));
            }
            ui_->stepsList->addItem(QStringLiteral("Odczytano tłumaczenia oferty"));
            // An empty result: the states in the list are the answer. The refresh that endRun()
            // sets off leaves them there as long as the rows are the same.
            endRun(QString());
        },
        [this](const WorkFailure& thrown) { failed(thrown); });
}

void AllegroSendDialog::machineTranslation() {
    if (sending())
        return;
    const int row =
        ui_->translationsList->indexOfTopLevelItem(ui_->translationsList->currentItem());
    // The index is -1 when no item is current and 0 for the description; both are refused, which
    // also makes the cast to an unsigned type valid. With three rows, 1 and 2 are accepted.
    if (row <= 0 || static_cast<std::size_t>(row) >= rows_.size()) {
        ui_->resultLabel->setText(QStringLiteral("Wybierz na liście tłumaczenie, które Allegro ma "
                                                 "znów tłumaczyć maszynowo."));
        ui_->translationsList->setFocus();
        return;
    }
    if (!offerTyped())
        return;
    const std::string offer = typedOffer();
    const std::string language = rows_[static_cast<std::size_t>(row)].language;
    const allegro::rules::ForeignSite* site = allegro::rules::foreignSite(language);
    if (!interaction().confirm(
            this,
            QStringLiteral("Oddać opis oferty %1 na %2 tłumaczeniu maszynowemu Allegro? Obecne "
                           "tłumaczenie zostanie zapisane; „Przywróć poprzedni opis” je przywróci.")
                .arg(utf8ToQString(offer), utf8ToQString(site->site)),
            QStringLiteral("Przywróć tłumaczenie automatyczne"), QStringLiteral("&Przywróć")))
        return;
    std::shared_ptr<AllegroConnection::Calls> calls = begin(
        QStringLiteral("Przywracanie tłumaczenia automatycznego %1").arg(utf8ToQString(language)));
    if (!calls)
        return;
    launch(
        calls,
        [offer, language](allegroapi::Sender& sender, const WorkRun& each) {
            return sender.machineTranslation(offer, language, &each.cancelFlag());
        },
        false);
}

// Called between the two runs of send(), while the window is still locked. The files go into the
// steps as well as into the question, so the list stays readable after the question is closed.
bool AllegroSendDialog::publishingAgreed(const std::vector<std::string>& files) {
    if (files.empty())
        return true;
    ui_->stepsList->addItem(QStringLiteral("Pliki z tego komputera, które wysyłanie opublikuje:"));
    QStringList listed;
    for (const std::string& file : files) {
        ui_->stepsList->addItem(QStringLiteral("    ") + utf8ToQString(file));
        listed << QStringLiteral("• ") + utf8ToQString(file);
    }
    ui_->stepsList->scrollToBottom();
    return interaction().confirm(
        this,
        QStringLiteral("Wysłanie wgra na Allegro te pliki z tego komputera; każdy, kto otworzy "
                       "ofertę, będzie mógł je zobaczyć:\n\n%1\n\nWysłać?")
            .arg(listed.join(u'\n')),
        QStringLiteral("Opublikować zdjęcia z komputera?"), QStringLiteral("&Wyślij"));
}

void AllegroSendDialog::restorePrevious() {
    if (sending())
        return;
    // showRestorable() enables the button just for an offer with a saved description, so the
    // number is normally one already sent to.
    const std::string offer = typedOffer();
    // The offer's description as it is now goes; the form can send it again.
    if (!interaction().confirm(this,
                               QStringLiteral("Przywrócić na ofercie %1 opis sprzed pierwszej "
                                              "zmiany przez program? Obecny opis oferty zostanie "
                                              "zastąpiony.")
                                   .arg(utf8ToQString(offer)),
                               QStringLiteral("Przywróć poprzedni opis"),
                               QStringLiteral("&Przywróć")))
        return;
    std::shared_ptr<AllegroConnection::Calls> calls =
        begin(QStringLiteral("Przywracanie poprzedniego opisu"));
    if (!calls)
        return;
    launch(
        calls,
        [offer](allegroapi::Sender& sender, const WorkRun& each) {
            return sender.restorePrevious(offer, &each.cancelFlag());
        },
        true);
}

// On success the window is locked, so the caller must start a run whose callbacks end in ended(),
// failed() or endRun(), which unlock it. On failure nothing has been locked and the caller simply
// returns.
std::shared_ptr<AllegroConnection::Calls> AllegroSendDialog::begin(const QString& heading) {
    ui_->stepsList->clear();
    ui_->linesList->clear();
    ui_->resultLabel->clear();
    ui_->progressBar->hide();
    offerPage_.clear();
    std::string failure;
    std::shared_ptr<AllegroConnection::Calls> calls = connection_.calls(failure);
    if (!calls) {
        ui_->resultLabel->setText(utf8ToQString(failure).toHtmlEscaped());
        return nullptr;
    }
    ui_->stepsList->addItem(heading);
    // Reset so that the first counted step of this run opens a line of its own and does not
    // overwrite the heading.
    lastStep_ = Progress::Step::Reading;
    stopRequested_ = false;
    // Busy until a step can say how far it is.
    ui_->progressBar->setRange(0, 0);
    ui_->progressBar->show();
    setSending(true);
    return calls;
}

// The sender is created on the worker's thread and points into `calls`, which the lambda holds for
// as long as the work runs. `restoring` changes nothing in the work, just the wording in ended().
void AllegroSendDialog::launch(const std::shared_ptr<AllegroConnection::Calls>& calls, Work work,
                               bool restoring) {
    const RunState& state = connection_.run();
    const allegroapi::Environment environment = connection_.environment();
    worker_.start<SendReport>(
        [calls, &state, environment, work = std::move(work)](const WorkRun& each) {
            allegroapi::Sender sender(state, &calls->client, environment);
            return work(sender, each);
        },
        [this, restoring](const SendReport& report) { ended(report, restoring); },
        [this](const WorkFailure& thrown) { failed(thrown); });
}

void AllegroSendDialog::progressed(const Progress& progress) {
    QString text = utf8ToQString(progress.text);
    // The count of the pictures stays in view once they are all up.
    if (progress.step == Progress::Step::Pictures && progress.total > 0 &&
        progress.done == progress.total)
        text = QStringLiteral("Zdjęcia %1 z %1 gotowe").arg(progress.total);
    // Picture after picture on one line, with the bar; every other step on a line of its own.
    if (progress.step == Progress::Step::Pictures && progress.total > 0) {
        // With 3 of 5 pictures done the bar runs from 0 to 5 and stands at 3. At 5 of 5 the text
        // becomes "Zdjęcia 5 z 5 gotowe", and the next step of another kind sets the bar back to
        // busy.
        ui_->progressBar->setRange(0, static_cast<int>(progress.total));
        ui_->progressBar->setValue(static_cast<int>(progress.done));
    } else {
        ui_->progressBar->setRange(0, 0);
    }
    // Picture after picture, and minute after minute of Allegro's processing, on one line.
    const bool counting =
        progress.step == Progress::Step::Pictures || progress.step == Progress::Step::Processing;
    // The last line is rewritten only while the same counted step goes on; a change of step starts
    // a new line. The count test keeps item() from being asked for index -1 on an empty list.
    if (counting && lastStep_ == progress.step && ui_->stepsList->count() > 0) {
        ui_->stepsList->item(ui_->stepsList->count() - 1)->setText(text);
        return;
    }
    lastStep_ = progress.step;
    ui_->stepsList->addItem(text);
    ui_->stepsList->scrollToBottom();
}

void AllegroSendDialog::ended(const SendReport& report, bool restoring) {
    setSending(false);
    ui_->progressBar->hide();
    // Why the send ended so (Allegro's refusal first of all) before the conversion's notes.
    const std::size_t notes = std::min(report.notes, report.lines.size());
    for (std::size_t i = notes; i < report.lines.size(); ++i)
        ui_->linesList->addItem(utf8ToQString(report.lines[i]));
    // Each local picture as it went: its size before and after, and its location gone.
    for (const std::string& line : report.pictures)
        ui_->linesList->addItem(utf8ToQString(line));
    for (std::size_t i = 0; i < notes; ++i)
        ui_->linesList->addItem(utf8ToQString(report.lines[i]));
    ui_->linesList->scrollToTop();
    // The label shows a link as rich text, so plain texts are escaped before they are joined to
    // it; otherwise a "<" in them could be read as a tag.
    QString result = outcomeText(report.outcome).toHtmlEscaped();
    if (report.outcome == SendOutcome::Sent) {
        // The offer's name as Allegro has it, remembered with the offer by the send.
        const std::vector<allegroapi::OfferSummary> recent =
            allegroapi::recentOffers(connection_.run());
        // The newest remembered offer is used only if it is the one typed; otherwise the name
        // shown stays.
        if (!recent.empty() && recent.front().id == typedOffer())
            ui_->offerNameLabel->setText(utf8ToQString(recent.front().name));
        // Set for a successful outcome alone, and begin() clears it, so offerPage() does not keep
        // the page of an earlier run.
        offerPage_ = utf8ToQString(report.offerPage);
        const QString link =
            QStringLiteral("<a href=\"%1\">%1</a>").arg(offerPage_.toHtmlEscaped());
        result = restoring
                     ? QStringLiteral("%1: %2").arg(utf8ToQString(allegroapi::RestoredText), link)
                     : result + u' ' + link;
        if (restoring)
            ui_->stepsList->addItem(QStringLiteral("Gotowe"));
    }
    ui_->resultLabel->setText(result);
    if (closeWhenDone_) {
        // Cleared before closing because the window is hidden, not destroyed, and may be presented
        // again. The base reject() is called directly so that this class's own one does not test
        // for a running send again.
        closeWhenDone_ = false;
        QDialog::reject();
    }
}

void AllegroSendDialog::failed(const WorkFailure& failure) {
    ui_->linesList->addItem(failure.text());
    endRun(outcomeText(SendOutcome::Unexpected).toHtmlEscaped());
}

// `result` goes into a rich text label as it is, so callers pass text already escaped. It ends a
// run as ended() does, including a close that was put off.
void AllegroSendDialog::endRun(const QString& result) {
    setSending(false);
    ui_->progressBar->hide();
    ui_->resultLabel->setText(result);
    if (closeWhenDone_) {
        closeWhenDone_ = false;
        QDialog::reject();
    }
}

void AllegroSendDialog::cancelSend() {
    if (!sending())
        return;
    // This only asks the run to stop. The controls are freed later, when the run's own callback
    // arrives.
    worker_.cancel();
    // Needed beside the worker's cancel: the file listing in send() does not look at its run's
    // cancel flag and can finish normally. Its callback reads this flag and then neither asks nor
    // launches.
    stopRequested_ = true;
    ui_->stepsList->addItem(QStringLiteral("Przerywanie…"));
    // One request is enough; setSending(true) enables the button again for the next run.
    ui_->cancelSendButton->setEnabled(false);
}

void AllegroSendDialog::chooseOffer() {
    OfferChooser chooser(connection_, this);
    if (const std::optional<allegroapi::OfferSummary> offer =
            chooser.choose(ui_->offerEdit->text().trimmed())) {
        ui_->offerEdit->setText(utf8ToQString(offer->id));
        ui_->offerNameLabel->setText(utf8ToQString(offer->name));
        showFileError(this, allegroapi::rememberRecentOffer(connection_.run(), *offer));
    }
    // setText() does not raise textEdited, so the restore button is brought in line with the
    // chosen offer here.
    refresh();
}

void AllegroSendDialog::editAccount() {
    AllegroAccountDialog dialog(connection_, this);
    dialog.run();
    refresh();
}

// Besides the close button, Esc and the title bar's close come here through QDialog, so a send
// cannot be left running behind a closed window.
void AllegroSendDialog::reject() {
    // Closing during a send stops it; the window goes once the send has ended.
    if (sending()) {
        // Read by ended() and endRun(), which close the window once the cancelled run has reported
        // back.
        closeWhenDone_ = true;
        cancelSend();
        return;
    }
    QDialog::reject();
}

} // namespace targomat
