// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Sending a project's sections description to an offer: the pictures uploaded (each address
// once across offers, remembered in a file of the run), the offer's current description saved
// before its first change, then the PATCH. The window runs send() on a worker thread with a
// progress callback and a cancel flag; the command-line tool runs it in turn for every line of
// a batch.

#include "allegroapi/ApiClient.h"
#include "allegroapi/Environment.h"
#include "allegroapi/Outcome.h"
#include "allegroapi/RunFiles.h"
#include "marketplace/AllegroDescription.h"
#include "model/AuctionProject.h"
#include "pictures/PictureStep.h"
#include "storage/FileStatus.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace targomat {
class RunState;
}

namespace targomat::allegroapi {

// Which address of the seller's became which Allegro address. A local picture's key is its
// file's content (SHA-256), so an edited file is uploaded again and an unchanged one never twice,
// whatever its name; a picture marked as made by AI has a key of its own, since Allegro takes
// the mark only with the upload. An upload not yet used in an offer is forgotten when Allegro
// removes it (its expiresAt).
class PictureMap {
public:
    // Reads the run's file of the environment; a missing file is an empty map. Only addresses on
    // the environment's picture host are kept.
    FileStatus load(const RunState& run, Environment environment);
    FileStatus save(const RunState& run) const;

    // The Allegro address of a picture as written in the description, if uploaded before.
    std::optional<std::string> find(const std::string& original) const;
    void remember(const std::string& original, const Uploaded& uploaded);
    // The pictures are on an offer now: Allegro keeps them.
    void markUsed(const std::vector<std::string>& allegroAddresses);
    bool changed() const { return changed_; }
    std::size_t size() const { return entries_.size(); }

    // The pictures made or substantially changed by AI: addresses as written in the description,
    // or local files by their path.
    void setAiPictures(const std::set<std::string>& pictures);
    bool isAi(const std::string& original) const;

    // The key of an address: a local file's content digest (its path, size and time of change
    // where no digest can be made), "+ai" for a picture marked as made by AI.
    std::string keyOf(const std::string& original) const;

private:
    struct Entry {
        std::string location;
        std::string expiresAt; // empty once used on an offer
    };
    std::map<std::string, Entry> entries_;
    std::set<std::string> ai_;
    // A file's digest by its path, size and time of change: read once a run.
    mutable std::map<std::string, std::string> digests_;
    Environment environment_ = Environment::Production;
    bool changed_ = false;
};

// A local picture's path as the AI list and the window keep it: absolute and normal.
std::string normalPicturePath(const std::string& path);
// The pictures the seller ticked as made by AI in the window, kept in the run's file.
std::set<std::string> aiPictures(const RunState& run);
FileStatus saveAiPictures(const RunState& run, const std::set<std::string>& pictures);

// What Allegro takes, from its rules table, for the picture step.
pictures::Limits allegroPictureLimits();

// Where a picture of the description comes from.
enum class PictureSource {
    Allegro,  // already on the environment's picture host: used as it is
    Link,     // http(s) elsewhere: Allegro's link upload
    File,     // an absolute path or file://: the bytes
    Unusable, // a relative path or another scheme: refused before anything is sent
};
PictureSource pictureSource(const std::string& address, Environment environment);
// A local picture's path (from "file://…" or a plain absolute path).
std::string localPicturePath(const std::string& address);

// The description ready to send, made without any network: the converter with every picture
// kept under its Allegro address where one is known, and the pictures still to upload.
struct Prepared {
    allegro::Conversion conversion;
    // The seller's picture addresses in order of first use, each once.
    std::vector<std::string> pictures;
    // Those among them not yet on Allegro (no remembered address, not on the picture host).
    std::vector<std::string> toUpload;
    // Where each of toUpload stands in the description until Allegro gives its address: an
    // address of the picture host's shape and length, so the checks count the description as it
    // will be, chosen unlike any address the description holds. Replaced by this table only,
    // never recognised by its look.
    std::map<std::string, std::size_t> placeholders;
    // The local files among `pictures`: what the send makes public on Allegro.
    std::vector<std::string> localFiles;
    // The caption of the form's box each item came from, section by section.
    std::vector<std::vector<std::string>> boxes;
};
Prepared prepare(const AuctionProject& project, const GeneratorSettings& settings,
                 const PictureMap& pictures, Environment environment);

// {"description":{"sections":[…]},"images":[…]} as the PATCH sends it.
std::string patchBody(const allegro::Description& description,
                      const std::vector<std::string>& images);

// `current` followed by the description's pictures not in it.
std::vector<std::string> mergedImages(const std::vector<std::string>& current,
                                      const std::vector<std::string>& description);

// One line for each of Allegro's errors: "sekcja 3, element 1 (Opis sprzedawanego przedmiotu):
// userMessage"; a path outside the description (or with a number past it) is named as Allegro
// wrote it.
std::vector<std::string> describeErrors(const std::vector<ApiError>& errors,
                                        const std::vector<std::vector<std::string>>& boxes);

// What a translation is compared with: the number of sections of the main description and its
// pictures as the seller wrote them, in order of first use.
struct DescriptionShape {
    std::size_t sections = 0;
    std::vector<std::string> pictures;
};
DescriptionShape shapeOf(const Prepared& prepared);

// "brak", "automatyczne", "własne" (UTF-8): a translation's state as the window and the CLI say it.
std::string_view translationKindText(TranslationKind kind);
// The first words of a description's {"sections":[…]} as Allegro sent it (its text without
// tags), to tell a translation at a glance; empty for anything else.
std::string firstWords(const std::string& sectionsJson, std::size_t words = 8);

// How a call of the API that failed ends a send: the one translation of the client's kinds into
// outcomes. `refused` is what Allegro's refusal means for that call (a picture's upload refused
// is PictureRefused).
SendOutcome outcomeOf(const ApiResult& result, SendOutcome refused = SendOutcome::Refused);

// {"description":{"translation":{"sections":[…]}}}: a translation's PATCH, only the part set.
std::string translationBody(const allegro::Description& description);

struct SendReport {
    SendOutcome outcome = SendOutcome::Network;
    std::vector<std::string> lines; // Polish, one line each: findings, errors, the reason
    // How many of `lines`, at their start, are the conversion's notes; the rest say why the send
    // ended so (Allegro's refusal, a picture, a file), which the window shows first.
    std::size_t notes = 0;
    std::string body;                 // the PATCH body (also for a dry run)
    std::vector<std::string> uploads; // the pictures uploaded (or to upload, in a dry run)
    // Each local picture to upload as prepared: "IMG_2041.jpg 4000×3000, 6.1 MB → 2560×1920,
    // 0.9 MB, bez lokalizacji" (also in a dry run).
    std::vector<std::string> pictures;
    std::string offerPage; // the offer's page when sent
};

struct Progress {
    // Processing: Allegro took the change in (202) and is still at it; `done` is the minutes
    // since, the text "Allegro jeszcze przetwarza zmianę (N min)".
    enum class Step { Reading, Pictures, Saving, Sending, Processing, Done };
    Step step = Step::Reading;
    std::size_t done = 0; // pictures done (Step::Pictures)
    std::size_t total = 0;
    std::string text; // Polish: "Zdjęcia 2 z 5", "Wysyłanie opisu", …
};
// Called on the thread that runs send().
using ProgressCallback = std::function<void(const Progress&)>;

// One Sender per thread (it holds the picture map of its run); sends run one after another.
class Sender {
public:
    // `client` may be null for dry runs. The run's files (picture map, previous descriptions)
    // are read and written through `run`.
    Sender(const RunState& run, ApiClient* client, Environment environment);

    // Checks, uploads, saves the previous description, sends. With `dryRun` nothing is uploaded
    // or sent and no file is written.
    SendReport send(const AuctionProject& project, const GeneratorSettings& settings,
                    const std::string& offerId, bool dryRun, const ProgressCallback& progress = {},
                    const CancelFlag* cancel = nullptr);

    // The offer's translation for one of Allegro's foreign sites (`language`, e.g. "cs-CZ"), made
    // from the translated form: the same checks and uploads as send(), pictures already uploaded
    // for the main description used as they are; a picture only in the translation joins the
    // offer's gallery first. The translation as it stood is saved before its first change. Given
    // `main` (the Polish description), a translation whose sections or pictures differ from it is
    // sent with a note saying so.
    SendReport sendTranslation(const AuctionProject& project, const GeneratorSettings& settings,
                               const std::string& offerId, const std::string& language, bool dryRun,
                               const DescriptionShape* main = nullptr,
                               const ProgressCallback& progress = {},
                               const CancelFlag* cancel = nullptr);
    // "Przywróć tłumaczenie automatyczne": Allegro's machine translation again (the DELETE).
    SendReport machineTranslation(const std::string& offerId, const std::string& language,
                                  const CancelFlag* cancel = nullptr);

    // The local files (their paths, UTF-8) a send of the project would make public on Allegro,
    // each once, in the order of the description; empty when the description uses none. The
    // window lists them and asks once before the first upload. An unreadable picture map gives
    // an empty list and the send itself reports it.
    std::vector<std::string> localFiles(const AuctionProject& project,
                                        const GeneratorSettings& settings);

    // "Przywróć poprzedni opis": the description and pictures saved before the program first
    // changed the offer, then each translation saved so (an automatic one given back to the
    // machine translation, the seller's own sent again); a saved file without sections is
    // refused.
    bool hasPrevious(const std::string& offerId) const;
    SendReport restorePrevious(const std::string& offerId, const CancelFlag* cancel = nullptr);
    // The languages whose translation of the offer was saved before its first change.
    std::vector<std::string> savedTranslations(const std::string& offerId) const;

    PictureMap& pictures() { return pictures_; }

private:
    // send() and sendTranslation(): `language` empty for the offer's own description.
    SendReport sendTo(const AuctionProject& project, const GeneratorSettings& settings,
                      const std::string& offerId, const std::string& language, bool dryRun,
                      const DescriptionShape* main, const ProgressCallback& progress,
                      const CancelFlag* cancel);
    // The translation as it stands on the offer, saved once before the program first changes it.
    SendOutcome saveTranslation(const std::string& offerId, const std::string& language,
                                const ProgressCallback& progress, const CancelFlag* cancel,
                                SendReport& result);
    SendReport restoreDescription(const std::string& offerId, const CancelFlag* cancel);
    SendReport restoreTranslation(const std::string& offerId, const std::string& language,
                                  const CancelFlag* cancel);
    bool loadPictures();

    const RunState& run_;
    ApiClient* client_;
    Environment environment_;
    PictureMap pictures_;
    bool picturesLoaded_ = false;
    FileStatus picturesStatus_;
};

// The offers recently sent to or chosen, newest first, at most 20.
std::vector<OfferSummary> recentOffers(const RunState& run);
FileStatus rememberRecentOffer(const RunState& run, const OfferSummary& offer);

} // namespace targomat::allegroapi
