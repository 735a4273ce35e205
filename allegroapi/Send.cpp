// SPDX-License-Identifier: GPL-3.0-or-later
// One send: prepare (no network), read the offer, upload what is missing, keep the previous
// description, PATCH.

#include "allegroapi/Send.h"

#include "allegroapi/ContentDigest.h"
#include "marketplace/AllegroRules.h"
#include "model/Text.h"
#include "storage/AtomicFile.h"
#include "storage/RunState.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <regex>
#include <set>
#include <sstream>

namespace targomat::allegroapi {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
namespace rules = allegro::rules;

constexpr std::size_t MaxRecentOffers = 20;
// Where a picture still to upload stands until Allegro gives its address: the shape and length
// of Allegro's own addresses, so the checks count the description as it will be.
constexpr std::string_view PendingPicture = "https://a.allegroimg.com/original/000000/";

std::string pendingAddress(std::size_t index) {
    std::string number = std::to_string(index);
    return std::string(PendingPicture) + std::string(32 - number.size(), '0') + number;
}

bool isPending(const std::string& address) {
    return startsWith(address, PendingPicture);
}

// "2026-12-25T10:00:00", UTC, as Allegro writes its times (without the fraction and zone).
std::string isoUtc(std::time_t at) {
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &at);
#else
    gmtime_r(&at, &utc);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    return text;
}

// An upload Allegro removes within the hour is not worth using.
bool expired(const std::string& expiresAt) {
    return !expiresAt.empty() && expiresAt.substr(0, 19) < isoUtc(std::time(nullptr) + 3600);
}

// The picture's type from its first bytes, as Allegro takes them.
std::string pictureType(std::string_view bytes) {
    if (startsWith(bytes, "\xFF\xD8\xFF"))
        return "image/jpeg";
    if (startsWith(bytes, "\x89PNG\r\n\x1A\n"))
        return "image/png";
    if (bytes.size() >= 12 && startsWith(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP")
        return "image/webp";
    return {};
}

struct ReadyPicture {
    std::string bytes;
    std::string type;
};

std::string fileName(const std::string& path) {
    return utf8FromPath(pathFromUtf8(path).filename());
}

// Every local picture to upload, read and made ready before anything is uploaded: a picture the
// site would refuse, or one that is not a whole picture, stops the send naming each of them.
// False when the send stops (the report says why).
bool preparePictures(const std::vector<std::string>& toUpload, SendReport& result,
                     std::map<std::string, ReadyPicture>& ready) {
    std::vector<std::string> refusals;
    bool unchangedNoted = false;
    for (const std::string& picture : toUpload) {
        if (pictureSource(picture) != PictureSource::File)
            continue;
        const std::string path = localPicturePath(picture);
        std::string bytes;
        if (FileStatus read = readWholeFile(pathFromUtf8(path), bytes); !read) {
            result.outcome = SendOutcome::FileFailure;
            result.lines.push_back("Zdjęcie \"" + picture + "\": " + read.messageUtf8() +
                                   " Nic nie wysłano.");
            return false;
        }
        pictures::Prepared prepared = pictures::preparePicture(bytes, allegroPictureLimits());
        switch (prepared.problem) {
        case pictures::Problem::None:
            result.pictures.push_back(pictures::summaryLine(fileName(path), prepared));
            ready[picture] = {std::move(prepared.bytes), std::move(prepared.contentType)};
            break;
        case pictures::Problem::Unavailable: {
            // A build without the picture step sends the file as it is, its first bytes read.
            std::string type = pictureType(bytes);
            if (type.empty()) {
                refusals.push_back("Zdjęcie \"" + picture +
                                   "\": to nie jest zdjęcie JPEG, PNG ani WebP.");
                break;
            }
            if (!unchangedNoted)
                result.lines.push_back(
                    "Zdjęcia z dysku idą bez zmian: ta wersja programu nie obraca ich, nie "
                    "zmniejsza i nie usuwa z nich lokalizacji (GPS) ani innych danych.");
            unchangedNoted = true;
            result.pictures.push_back(fileName(path) + " " + pictures::sizeText(bytes.size()) +
                                      ", bez zmian");
            ready[picture] = {std::move(bytes), std::move(type)};
            break;
        }
        case pictures::Problem::Failed:
            result.outcome = SendOutcome::FileFailure;
            result.lines.push_back("Zdjęcie \"" + picture + "\": " + prepared.reason +
                                   ". Nic nie wysłano.");
            return false;
        case pictures::Problem::NotAPicture:
        case pictures::Problem::Broken:
        case pictures::Problem::TooSmall:
        case pictures::Problem::TooLarge:
            refusals.push_back("Zdjęcie \"" + picture + "\": " + prepared.reason + ".");
            break;
        }
    }
    if (refusals.empty())
        return true;
    result.outcome = SendOutcome::Invalid;
    for (std::string& line : refusals)
        result.lines.push_back(std::move(line));
    result.lines.push_back("Nic nie wysłano.");
    return false;
}

std::string previousFile(Environment environment, const std::string& offerId) {
    return std::string(files::PreviousFolder) + "/" +
           std::string(environmentInfo(environment).key) + "-" + offerId + ".json";
}

SendReport failed(SendReport report, SendOutcome outcome, std::string line) {
    report.outcome = outcome;
    report.lines.push_back(std::move(line));
    return report;
}

SendOutcome outcomeOf(const ApiResult& result) {
    switch (result.kind) {
    case ApiResult::Kind::Ok:
        return SendOutcome::Sent;
    case ApiResult::Kind::Rejected:
        return SendOutcome::Refused;
    case ApiResult::Kind::NotSignedIn:
        return SendOutcome::SignIn;
    case ApiResult::Kind::Cancelled:
        return SendOutcome::Cancelled;
    case ApiResult::Kind::Network:
    case ApiResult::Kind::RateLimited:
        break;
    }
    return SendOutcome::Network;
}

void report(const ProgressCallback& progress, Progress::Step step, std::string text,
            std::size_t done = 0, std::size_t total = 0) {
    if (progress)
        progress(Progress{step, done, total, std::move(text)});
}

// The description with every pending address replaced by `address(original)`.
void substitute(allegro::Description& description, const std::vector<std::string>& pending,
                const std::function<std::string(const std::string&)>& address) {
    const auto replace = [&](std::string& url) {
        if (!isPending(url))
            return;
        const std::size_t index = std::stoul(url.substr(PendingPicture.size()));
        if (index < pending.size())
            url = address(pending[index]);
    };
    for (allegro::Section& section : description.sections)
        for (allegro::Item& item : section.items)
            if (item.type == allegro::ItemType::Image)
                replace(item.url);
    for (std::string& url : description.images)
        replace(url);
}

} // namespace

// --- PictureMap ------------------------------------------------------------------------------

FileStatus PictureMap::load(const RunState& run) {
    entries_.clear();
    changed_ = false;
    std::string content;
    if (FileStatus read = run.readAllegroFile(files::Pictures, content); !read)
        return read;
    std::istringstream lines(content);
    for (std::string line; std::getline(lines, line);) {
        const auto first = line.find('\t');
        const auto second = line.find('\t', first == std::string::npos ? first : first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        Entry entry{line.substr(first + 1, second - first - 1), line.substr(second + 1)};
        if (!expired(entry.expiresAt))
            entries_[line.substr(0, first)] = std::move(entry);
    }
    return {};
}

FileStatus PictureMap::save(const RunState& run) const {
    std::string content;
    for (const auto& [key, entry] : entries_)
        content += key + "\t" + entry.location + "\t" + entry.expiresAt + "\n";
    return run.saveAllegroFile(files::Pictures, content);
}

std::optional<std::string> PictureMap::find(const std::string& original) const {
    // Nothing to look up: no local file need be read for its digest.
    if (entries_.empty())
        return std::nullopt;
    const auto found = entries_.find(keyOf(original));
    if (found == entries_.end() || expired(found->second.expiresAt))
        return std::nullopt;
    return found->second.location;
}

void PictureMap::remember(const std::string& original, const Uploaded& uploaded) {
    const std::string key = keyOf(original);
    // A key the file's lines cannot hold is simply uploaded again next time.
    if (key.find_first_of("\t\r\n") != std::string::npos ||
        uploaded.location.find_first_of("\t\r\n") != std::string::npos)
        return;
    entries_[key] = {uploaded.location, uploaded.expiresAt};
    changed_ = true;
}

void PictureMap::markUsed(const std::vector<std::string>& allegroAddresses) {
    const std::set<std::string> used(allegroAddresses.begin(), allegroAddresses.end());
    for (auto& [key, entry] : entries_)
        if (!entry.expiresAt.empty() && used.contains(entry.location)) {
            entry.expiresAt.clear();
            changed_ = true;
        }
}

void PictureMap::setAiPictures(const std::set<std::string>& pictures) {
    ai_.clear();
    for (const std::string& picture : pictures)
        ai_.insert(pictureSource(picture) == PictureSource::File
                       ? normalPicturePath(localPicturePath(picture))
                       : picture);
}

bool PictureMap::isAi(const std::string& original) const {
    if (pictureSource(original) == PictureSource::File)
        return ai_.contains(normalPicturePath(localPicturePath(original)));
    return ai_.contains(original);
}

std::string PictureMap::keyOf(const std::string& original) const {
    const std::string mark = isAi(original) ? "+ai" : "";
    if (pictureSource(original) != PictureSource::File)
        return original + mark;
    const fs::path path = pathFromUtf8(localPicturePath(original));
    std::error_code code;
    const std::uintmax_t size = fs::file_size(path, code);
    const auto changed = fs::last_write_time(path, code);
    const std::string stamp = "file:" + utf8FromPath(path.lexically_normal()) + "#" +
                              std::to_string(code ? 0 : size) + "-" +
                              std::to_string(code ? 0 : changed.time_since_epoch().count());
    if (code)
        return stamp + mark;
    auto known = digests_.find(stamp);
    if (known == digests_.end()) {
        std::string bytes;
        std::string digest;
        if (readWholeFile(path, bytes))
            digest = sha256Hex(bytes);
        known = digests_.emplace(stamp, digest.empty() ? stamp : "sha256:" + digest).first;
    }
    return known->second + mark;
}

std::string normalPicturePath(const std::string& path) {
    std::error_code ignored;
    return utf8FromPath(fs::absolute(pathFromUtf8(path), ignored).lexically_normal());
}

std::set<std::string> aiPictures(const RunState& run) {
    std::set<std::string> pictures;
    std::string content;
    if (!run.readAllegroFile(files::AiPictures, content))
        return pictures;
    std::istringstream lines(content);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            pictures.insert(line);
    return pictures;
}

FileStatus saveAiPictures(const RunState& run, const std::set<std::string>& pictures) {
    std::string content;
    for (const std::string& picture : pictures)
        if (!picture.empty() && picture.find_first_of("\r\n") == std::string::npos)
            content += picture + "\n";
    return run.saveAllegroFile(files::AiPictures, content);
}

pictures::Limits allegroPictureLimits() {
    return {static_cast<int>(rules::PictureLongestSide),
            static_cast<int>(rules::PictureMinimumLongerSide), rules::PictureMaxPixels,
            static_cast<int>(rules::PictureJpegQuality)};
}

// --- pictures ----------------------------------------------------------------------------------

PictureSource pictureSource(const std::string& address) {
    const std::string lower = lowerAscii(address);
    if (startsWith(lower, rules::PictureAddressStart) &&
        lower.find(rules::AllegroPictureHost) != std::string::npos &&
        lower.find(rules::AllegroPictureHost) < lower.find_first_of("?#", 8))
        return PictureSource::Allegro;
    if (startsWith(lower, "https://") || startsWith(lower, "http://"))
        return PictureSource::Link;
    if (startsWith(lower, "file://"))
        return PictureSource::File;
    if (startsWith(address, "/"))
        return PictureSource::File;
    // C:\… or C:/… on Windows
    if (address.size() > 2 && std::isalpha(static_cast<unsigned char>(address[0])) != 0 &&
        address[1] == ':' && (address[2] == '\\' || address[2] == '/'))
        return PictureSource::File;
    return PictureSource::Unusable;
}

std::string localPicturePath(const std::string& address) {
    if (!startsWith(lowerAscii(address), "file://"))
        return address;
    std::string rest = address.substr(7);
    if (startsWith(lowerAscii(rest), "localhost/"))
        rest = rest.substr(9);
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 1])) != 0 &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 2])) != 0) {
            path += static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    // file:///C:/x.jpg names C:/x.jpg
    if (path.size() > 3 && path[0] == '/' && path[2] == ':')
        path.erase(0, 1);
    return path;
}

// --- prepare -----------------------------------------------------------------------------------

Prepared prepare(const AuctionProject& project, const GeneratorSettings& settings,
                 const PictureMap& pictures) {
    Prepared prepared;
    std::map<std::string, std::string> addressOf;
    allegro::ConversionOptions options;
    options.boxes = &prepared.boxes;
    options.pictureAddress = [&](const std::string& original) {
        if (const auto known = addressOf.find(original); known != addressOf.end())
            return known->second;
        prepared.pictures.push_back(original);
        std::string address;
        if (pictureSource(original) == PictureSource::Allegro) {
            address = original;
            // The scheme in the case Allegro expects.
            address.replace(0, rules::PictureAddressStart.size(), rules::PictureAddressStart);
        } else if (std::optional<std::string> uploaded = pictures.find(original)) {
            address = *uploaded;
        } else {
            address = pendingAddress(prepared.toUpload.size());
            prepared.toUpload.push_back(original);
        }
        addressOf.emplace(original, address);
        return address;
    };
    prepared.conversion = allegro::convertProject(project, settings, options);
    return prepared;
}

std::string patchBody(const allegro::Description& description,
                      const std::vector<std::string>& images) {
    json body = json::parse(allegro::toJson(description));
    body["images"] = images;
    return body.dump();
}

std::vector<std::string> mergedImages(const std::vector<std::string>& current,
                                      const std::vector<std::string>& description) {
    std::vector<std::string> merged = current;
    std::set<std::string> seen(current.begin(), current.end());
    for (const std::string& address : description)
        if (seen.insert(address).second)
            merged.push_back(address);
    return merged;
}

std::vector<std::string> describeErrors(const std::vector<ApiError>& errors,
                                        const std::vector<std::vector<std::string>>& boxes) {
    static const std::regex ItemPath(R"(^description\.sections\[(\d+)\](?:\.items\[(\d+)\])?)");
    std::vector<std::string> lines;
    for (const ApiError& error : errors) {
        const std::string text = !error.userMessage.empty() ? error.userMessage
                                 : !error.message.empty()   ? error.message
                                                            : error.code;
        std::smatch match;
        std::string where;
        if (std::regex_search(error.path, match, ItemPath)) {
            const std::size_t section = std::stoul(match[1].str());
            where = "sekcja " + std::to_string(section + 1);
            if (match[2].matched) {
                const std::size_t item = std::stoul(match[2].str());
                where += ", element " + std::to_string(item + 1);
                if (section < boxes.size() && item < boxes[section].size())
                    where += " (" + boxes[section][item] + ")";
            }
        } else {
            where = error.path.empty() ? "oferta" : error.path;
        }
        lines.push_back(where + ": " + text);
    }
    return lines;
}

int exitStatusOf(SendOutcome outcome) {
    switch (outcome) {
    case SendOutcome::Sent:
    case SendOutcome::DryRun:
        return 0;
    case SendOutcome::EmptyMainHeader:
        return 1;
    case SendOutcome::FileFailure:
        return 2;
    case SendOutcome::OverLimits:
    case SendOutcome::Invalid:
        return 3;
    case SendOutcome::PictureRefused:
    case SendOutcome::Refused:
        return 5;
    case SendOutcome::SignIn:
    case SendOutcome::Network:
    case SendOutcome::Cancelled:
        break;
    }
    return 6;
}

int severityOf(SendOutcome outcome) {
    // Sign-in and network failures stop a batch from doing anything; a refused offer is one
    // offer's trouble.
    switch (exitStatusOf(outcome)) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 3:
        return 2;
    case 5:
        return 3;
    case 2:
        return 4;
    default:
        return 5;
    }
}

// --- Sender ------------------------------------------------------------------------------------

Sender::Sender(const RunState& run, ApiClient* client, Environment environment)
    : run_(run), client_(client), environment_(environment) {}

SendReport Sender::send(const AuctionProject& project, const GeneratorSettings& settings,
                        const std::string& offerId, bool dryRun, const ProgressCallback& progress,
                        const CancelFlag* cancel) {
    SendReport result;
    if (!isOfferId(offerId))
        return failed(result, SendOutcome::Invalid,
                      "Numer oferty \"" + offerId + "\" nie jest liczbą.");
    if (!picturesLoaded_) {
        picturesStatus_ = pictures_.load(run_);
        picturesLoaded_ = picturesStatus_.ok();
        if (!picturesLoaded_)
            return failed(result, SendOutcome::FileFailure, picturesStatus_.messageUtf8());
    }
    report(progress, Progress::Step::Reading, "Przygotowanie opisu");
    Prepared prepared = prepare(project, settings, pictures_);
    allegro::Conversion& conversion = prepared.conversion;
    for (const allegro::Finding& finding : conversion.findings)
        result.lines.push_back(std::string(fieldCaptionUtf8(finding.field)) + ": " + finding.text);
    if (conversion.outcome == allegro::Outcome::EmptyMainHeader)
        return failed(result, SendOutcome::EmptyMainHeader, conversion.refusal);
    if (conversion.outcome == allegro::Outcome::OverLimits)
        return failed(result, SendOutcome::OverLimits, conversion.refusal);
    for (const std::string& picture : prepared.toUpload)
        if (pictureSource(picture) == PictureSource::Unusable)
            return failed(result, SendOutcome::Invalid,
                          "Zdjęcie \"" + picture +
                              "\": podaj adres http(s)://, pełną ścieżkę pliku albo file://.");
    const std::vector<allegro::ValidationFinding> breaches = validate(conversion.description);
    if (allegro::anyBreach(breaches)) {
        for (const allegro::ValidationFinding& breach : breaches)
            result.lines.push_back(allegro::findingLine(breach));
        result.outcome = SendOutcome::Invalid;
        return result;
    }

    // The local pictures are read and made ready before anything is uploaded or sent.
    std::map<std::string, ReadyPicture> ready;
    if (!preparePictures(prepared.toUpload, result, ready))
        return result;

    if (dryRun) {
        allegro::Description shown = conversion.description;
        substitute(shown, prepared.toUpload, [](const std::string& original) { return original; });
        result.body = patchBody(shown, shown.images);
        result.uploads = prepared.toUpload;
        result.outcome = SendOutcome::DryRun;
        return result;
    }
    if (client_ == nullptr)
        return failed(result, SendOutcome::SignIn, "Nie zalogowano do Allegro.");

    report(progress, Progress::Step::Reading, "Odczyt oferty " + offerId);
    Offer offer;
    if (ApiResult read = client_->offer(offerId, offer, cancel); !read.ok())
        return failed(result, outcomeOf(read), "Odczyt oferty " + offerId + ": " + read.message);
    const std::size_t total = mergedImages(offer.images, conversion.description.images).size();
    if (total > rules::MaxImages)
        return failed(result, SendOutcome::OverLimits,
                      "Oferta miałaby " + std::to_string(total) + " zdjęć (" +
                          std::to_string(offer.images.size()) + " w galerii oferty i nowe z " +
                          "opisu), a Allegro przyjmuje najwyżej " +
                          std::to_string(rules::MaxImages) + ". Nic nie wysłano.");

    // The pictures. Each upload is remembered at once, so a failure later does not upload it
    // again next time.
    std::map<std::string, std::string> uploaded;
    SendOutcome pictureFailure = SendOutcome::Sent;
    for (std::size_t i = 0; i < prepared.toUpload.size(); ++i) {
        const std::string& picture = prepared.toUpload[i];
        report(progress, Progress::Step::Pictures,
               "Zdjęcia " + std::to_string(i + 1) + " z " +
                   std::to_string(prepared.toUpload.size()),
               i, prepared.toUpload.size());
        Uploaded done;
        ApiResult sent;
        const bool ai = pictures_.isAi(picture);
        if (pictureSource(picture) == PictureSource::Link) {
            sent = client_->uploadLink(picture, done, cancel, ai);
        } else {
            const ReadyPicture& bytes = ready.at(picture);
            sent = client_->uploadBytes(bytes.bytes, bytes.type, done, cancel, ai);
        }
        if (!sent.ok()) {
            pictureFailure = sent.kind == ApiResult::Kind::Rejected ? SendOutcome::PictureRefused
                                                                    : outcomeOf(sent);
            result.lines.push_back("Zdjęcie \"" + picture + "\": " + sent.message);
            break;
        }
        uploaded[picture] = done.location;
        pictures_.remember(picture, done);
        result.uploads.push_back(picture);
    }
    if (pictures_.changed())
        if (FileStatus saved = pictures_.save(run_); !saved)
            result.lines.push_back(saved.messageUtf8());
    if (pictureFailure != SendOutcome::Sent) {
        result.outcome = pictureFailure;
        result.lines.push_back("Oferta " + offerId + " nie została zmieniona.");
        return result;
    }
    report(progress, Progress::Step::Pictures, "Zdjęcia gotowe", prepared.toUpload.size(),
           prepared.toUpload.size());

    allegro::Description& description = conversion.description;
    substitute(description, prepared.toUpload,
               [&uploaded](const std::string& original) { return uploaded.at(original); });
    if (const auto final = validate(description); allegro::anyBreach(final)) {
        for (const allegro::ValidationFinding& breach : final)
            result.lines.push_back(allegro::findingLine(breach));
        result.outcome = SendOutcome::Invalid;
        return result;
    }
    const std::vector<std::string> images = mergedImages(offer.images, description.images);
    result.body = patchBody(description, images);

    // Nothing is lost on Allegro either: the description as it stood before the program first
    // changed the offer.
    const std::string previous = previousFile(environment_, offerId);
    std::error_code ignored;
    if (!fs::exists(run_.allegroFile(previous), ignored)) {
        report(progress, Progress::Step::Saving, "Zapis poprzedniego opisu");
        json saved = {{"offer", offerId},
                      {"name", offer.name},
                      {"savedAt", isoUtc(std::time(nullptr)) + "Z"},
                      {"description", json::parse(offer.descriptionJson, nullptr, false)},
                      {"images", offer.images}};
        if (FileStatus written = run_.saveAllegroFile(previous, saved.dump(1) + "\n"); !written)
            return failed(result, SendOutcome::FileFailure,
                          written.messageUtf8() + " Nic nie wysłano.");
    }

    report(progress, Progress::Step::Sending, "Wysyłanie opisu");
    const ApiResult patched = client_->patchOffer(offerId, result.body, cancel);
    if (!patched.ok()) {
        result.outcome = outcomeOf(patched);
        if (patched.status == 422 && !patched.errors.empty()) {
            result.lines.push_back(
                "Allegro odrzuciło opis oferty " + offerId +
                (patched.traceId.empty() ? "" : " (Trace-Id: " + patched.traceId + ")") + ":");
            for (std::string& line : describeErrors(patched.errors, prepared.boxes))
                result.lines.push_back(std::move(line));
        } else {
            result.lines.push_back("Oferta " + offerId + ": " + patched.message);
        }
        return result;
    }
    pictures_.markUsed(description.images);
    if (pictures_.changed())
        if (FileStatus saved = pictures_.save(run_); !saved)
            result.lines.push_back(saved.messageUtf8());
    result.outcome = SendOutcome::Sent;
    result.offerPage = std::string(environmentInfo(environment_).offerPage) + offerId;
    OfferSummary summary{offerId, offer.name, images.empty() ? std::string() : images.front()};
    if (FileStatus remembered = rememberRecentOffer(run_, summary); !remembered)
        result.lines.push_back(remembered.messageUtf8());
    report(progress, Progress::Step::Done, "Wysłano: " + result.offerPage);
    return result;
}

bool Sender::hasPrevious(const std::string& offerId) const {
    std::error_code ignored;
    return isOfferId(offerId) &&
           fs::exists(run_.allegroFile(previousFile(environment_, offerId)), ignored);
}

SendReport Sender::restorePrevious(const std::string& offerId, const CancelFlag* cancel) {
    SendReport result;
    if (!isOfferId(offerId))
        return failed(result, SendOutcome::Invalid,
                      "Numer oferty \"" + offerId + "\" nie jest liczbą.");
    std::string content;
    if (FileStatus read = run_.readAllegroFile(previousFile(environment_, offerId), content); !read)
        return failed(result, SendOutcome::FileFailure, read.messageUtf8());
    const json saved = json::parse(content, nullptr, false);
    if (content.empty() || !saved.is_object() || !saved.contains("description") ||
        !saved["description"].is_object())
        return failed(result, SendOutcome::FileFailure,
                      "Brak zapisanego poprzedniego opisu oferty " + offerId + ".");
    if (client_ == nullptr)
        return failed(result, SendOutcome::SignIn, "Nie zalogowano do Allegro.");
    // The gallery keeps what the seller has now; the old pictures come back if they went.
    Offer offer;
    if (ApiResult read = client_->offer(offerId, offer, cancel); !read.ok())
        return failed(result, outcomeOf(read), "Odczyt oferty " + offerId + ": " + read.message);
    std::vector<std::string> old;
    if (saved.contains("images") && saved["images"].is_array())
        for (const json& image : saved["images"])
            if (image.is_string())
                old.push_back(image.get<std::string>());
    const json body = {{"description", saved["description"]},
                       {"images", mergedImages(offer.images, old)}};
    result.body = body.dump();
    const ApiResult patched = client_->patchOffer(offerId, result.body, cancel);
    if (!patched.ok()) {
        result.outcome = outcomeOf(patched);
        result.lines.push_back("Oferta " + offerId + ": " + patched.message);
        for (std::string& line : describeErrors(patched.errors, {}))
            result.lines.push_back(std::move(line));
        return result;
    }
    result.outcome = SendOutcome::Sent;
    result.offerPage = std::string(environmentInfo(environment_).offerPage) + offerId;
    return result;
}

// --- recent offers -----------------------------------------------------------------------------

std::vector<OfferSummary> recentOffers(const RunState& run) {
    std::vector<OfferSummary> offers;
    std::string content;
    if (!run.readAllegroFile(files::RecentOffers, content))
        return offers;
    std::istringstream lines(content);
    for (std::string line; std::getline(lines, line) && offers.size() < MaxRecentOffers;) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');)
            fields.push_back(field);
        if (fields.empty() || !isOfferId(fields[0]))
            continue;
        fields.resize(3);
        offers.push_back({fields[0], fields[1], fields[2]});
    }
    return offers;
}

FileStatus rememberRecentOffer(const RunState& run, const OfferSummary& offer) {
    const auto clean = [](std::string text) {
        std::replace_if(
            text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; },
            ' ');
        return text;
    };
    std::string content =
        clean(offer.id) + "\t" + clean(offer.name) + "\t" + clean(offer.firstPicture) + "\n";
    std::size_t kept = 1;
    for (const OfferSummary& earlier : recentOffers(run))
        if (earlier.id != offer.id && kept++ < MaxRecentOffers)
            content += earlier.id + "\t" + earlier.name + "\t" + earlier.firstPicture + "\n";
    return run.saveAllegroFile(files::RecentOffers, content);
}

} // namespace targomat::allegroapi
