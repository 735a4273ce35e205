// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "allegroapi/Send.h"
#include "generator/PageGenerator.h"
#include "model/AuctionProject.h"
#include "ui/allegro/AllegroConnection.h"
#include "ui/common/Worker.h"

#include <QDialog>
#include <QListWidgetItem>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class AllegroSendDialog;
}

namespace targomat {

// What a send takes from the main form at the moment "Wyślij" is pressed: a copy, so the form
// stays free to edit while the send runs.
struct SendSource {
    AuctionProject project;
    GeneratorSettings settings;
};
// Takes the form's controls; nothing when a box stopped the take (the form has said why).
using TakeProject = std::function<std::optional<SendSource>()>;
// The file the form was last opened from or saved to, if any: its translations are sent too.
using CurrentFormFile = std::function<std::optional<std::filesystem::path>()>;

// "Wyślij do Allegro": the offer, the steps of the send as they happen (pictures k of n, the
// previous description saved, sending, done), the result with a link to the offer and every
// remark or error on a line of its own. A window of its own beside the form, which stays usable:
// the send runs on a worker thread and "Przerwij" stops it. An offer file with translations
// for Allegro's foreign sites lists the description and each translation, each with a tick and
// its state on the offer; the description goes first, then each translation ticked.
class AllegroSendDialog : public QDialog {
    Q_OBJECT

public:
    AllegroSendDialog(AllegroConnection& connection, TakeProject takeProject,
                      CurrentFormFile currentFile = {}, QWidget* parent = nullptr);
    ~AllegroSendDialog() override;

    // Shows the window (or brings it to the front) with the account as it is now.
    void present();
    // Shows the account and what can be restored as they are now (after "Konto Allegro...").
    void refresh();

    // Commands, also reachable through the buttons.
    void send();
    void cancelSend();
    void restorePrevious();
    void chooseOffer();
    void editAccount();
    // "Sprawdź tłumaczenia na ofercie": each translation's state on the offer (GET).
    void checkTranslations();
    // "Przywróć tłumaczenie automatyczne" for the translation chosen in the list.
    void machineTranslation();

    bool sending() const;
    // The list of the description and its translations, one line a row: "opis polski\tplik\tstan".
    QStringList translationRows() const;
    QStringList steps() const;
    QStringList lines() const;
    // The local pictures of the form as the window lists them, for the AI ticks.
    QStringList pictures() const;
    QString resultText() const;
    // The offer's page after a send or a restore; empty otherwise.
    QString offerPage() const { return offerPage_; }

    void reject() override;

private:
    using Work = std::function<allegroapi::SendReport(allegroapi::Sender&, const WorkRun&)>;
    // Clears the last result and shows the new run's first step; nothing when the connection
    // cannot be made (the window says why).
    std::shared_ptr<AllegroConnection::Calls> begin(const QString& heading);
    void launch(const std::shared_ptr<AllegroConnection::Calls>& calls, Work work, bool restoring);
    // Lists the local files the send makes public and asks once; true when there are none.
    bool publishingAgreed(const std::vector<std::string>& files);
    void progressed(const allegroapi::Progress& progress);
    void ended(const allegroapi::SendReport& report, bool restoring);
    // The send or restore threw: what happened to the offer is not known.
    void failed(const WorkFailure& failure);
    // A run that ends without a report of the send: the window free again, `result` shown.
    void endRun(const QString& result);
    void setSending(bool sending);
    // Lists the local pictures (Sender::localFiles), each with its AI tick as remembered.
    void showPictures(const std::vector<std::string>& files);
    // A tick changed: remembered per file at once.
    void pictureTicked(QListWidgetItem* item);
    // The first showing puts the window beside the form, not over it: both stay in view.
    void placeBesideForm();
    // "Przywróć poprzedni opis" only for an offer whose description was saved before.
    void showRestorable();
    std::string typedOffer() const;
    // Whether an offer's number is typed; else the window says what to type and where.
    bool offerTyped();
    void openLink(const QString& address);
    // The description and its translations, read from the links beside the form's file; hidden
    // when it has none.
    void showTranslations();
    // A form of the list: the controls for the form that is open, its file for the others.
    std::optional<SendSource> formOf(std::size_t row);
    // A list row's language, the main description's row with none.
    struct Row {
        std::string language;
        std::filesystem::path file;
    };

    std::unique_ptr<Ui::AllegroSendDialog> ui_;
    AllegroConnection& connection_;
    TakeProject takeProject_;
    CurrentFormFile currentFile_;
    std::vector<Row> rows_;
    allegroapi::Progress::Step lastStep_ = allegroapi::Progress::Step::Reading;
    QString offerPage_;
    bool closeWhenDone_ = false;
    bool stopRequested_ = false; // "Przerwij" during the run now going
    bool placed_ = false;
    // Last: the send's thread uses the connection and the window; it ends before they go.
    Worker worker_;
};

} // namespace targomat
