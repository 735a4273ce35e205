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
#include "storage/FileStatus.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace targomat {
class RunState;
}

namespace targomat::allegroapi {

// Which address of the seller's became which Allegro address. A local picture's key holds its
// size and time of change, so an edited file is uploaded again; an upload not yet used in an
// offer is forgotten when Allegro removes it (its expiresAt).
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

    // The key of an address: a local file's absolute path with its size and time of change.
    static std::string keyOf(const std::string& original);

private:
    struct Entry {
        std::string location;
        std::string expiresAt; // empty once used on an offer
    };
    std::map<std::string, Entry> entries_;
    Environment environment_ = Environment::Production;
    bool changed_ = false;
};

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

struct SendReport {
    SendOutcome outcome = SendOutcome::Network;
    std::vector<std::string> lines; // Polish, one line each: findings, errors, the reason
    // How many of `lines`, at their start, are the conversion's notes; the rest say why the send
    // ended so (Allegro's refusal, a picture, a file), which the window shows first.
    std::size_t notes = 0;
    std::string body;                 // the PATCH body (also for a dry run)
    std::vector<std::string> uploads; // the pictures uploaded (or to upload, in a dry run)
    std::string offerPage;            // the offer's page when sent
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

    // The local files (their paths, UTF-8) a send of the project would make public on Allegro,
    // each once, in the order of the description; empty when the description uses none. The
    // window lists them and asks once before the first upload. An unreadable picture map gives
    // an empty list and the send itself reports it.
    std::vector<std::string> localFiles(const AuctionProject& project,
                                        const GeneratorSettings& settings);

    // "Przywróć poprzedni opis": the description and pictures saved before the program first
    // changed the offer; a saved file without sections is refused.
    bool hasPrevious(const std::string& offerId) const;
    SendReport restorePrevious(const std::string& offerId, const CancelFlag* cancel = nullptr);

    PictureMap& pictures() { return pictures_; }

private:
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
