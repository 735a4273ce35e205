// SPDX-License-Identifier: GPL-3.0-or-later
// One send: prepare (no network), read the offer, upload what is missing, keep the previous
// description, PATCH.

#include "allegroapi/Send.h"

#include "allegroapi/ContentDigest.h"
#include "allegroapi/JsonAnswer.h"
#include "allegroapi/LocalPicture.h"
#include "marketplace/AllegroRules.h"
#include "model/Text.h"
#include "storage/AtomicFile.h"
#include "storage/RunState.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <set>
#include <sstream>

namespace targomat::allegroapi {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
namespace rules = allegro::rules;

// The list is cut to this both when read and when rewritten, so a longer file shrinks the next
// time an offer is remembered.
constexpr std::size_t MaxRecentOffers = 20;

// The placeholder of the picture `index` still to upload, in round `round` (another round when
// an address of the description happens to look the same).
std::string placeholderAddress(Environment environment, unsigned round, std::size_t index) {
    // The round becomes six hex digits and the index is padded with zeros to 32 characters: round
    // 26 and index 7 give the folder "00001a" and 31 zeros followed by 7. The index keeps the
    // placeholders of one round apart, and the shape of a picture address lets the description be
    // validated before anything is uploaded.
    static constexpr char Hex[] = "0123456789abcdef";
    std::string folder;
    for (int shift = 20; shift >= 0; shift -= 4)
        folder += Hex[(round >> static_cast<unsigned>(shift)) & 15U];
    std::string number = std::to_string(index);
    return "https://" + std::string(environmentInfo(environment).pictureHost) + "/original/" +
           folder + "/" + std::string(32 - std::min<std::size_t>(number.size(), 32), '0') + number;
}

// "2026-12-25T10:00:00", UTC, as Allegro writes its times (without the fraction and zone).
std::string isoUtc(std::time_t at) {
    // Both calls below fill this local struct instead of the static one std::gmtime shares between
    // threads; their arguments come in opposite order.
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
    // Cut to 19 characters, both texts have the same fixed width, so comparing them as strings
    // compares the times. At 10:00 an upload lasting until 10:45 lies before 11:00 and counts as
    // expired, while one lasting until 11:30 does not. An empty text means no expiry.
    return !expiresAt.empty() && expiresAt.substr(0, 19) < isoUtc(std::time(nullptr) + 3600);
}

// "Zdjęcie "ADDRESS": TEXT"
std::string pictureLine(const std::string& picture, const std::string& text) {
    std::string line = "Zdjęcie \"";
    line += picture;
    line += "\": ";
    line += text;
    return line;
}

// What goes up for one local picture. Bytes and type must come from the same source: both from the
// prepared picture, or both from the file as it was read.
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
    // Refused pictures are collected so the report can name them together, while an unreadable
    // file or a failed preparation returns at once. Either way `ready` may be partly filled, and
    // sendTo drops it.
    std::vector<std::string> refusals;
    bool unchangedNoted = false;
    for (const std::string& picture : toUpload) {
        // Links have no bytes to read here. Which environment is passed makes no difference to
        // this test, since it only settles whether an address is on the picture host.
        if (pictureSource(picture, Environment::Production) != PictureSource::File)
            continue;
        const std::string path = localPicturePath(picture);
        std::string bytes;
        if (FileStatus read = readWholeFile(pathFromUtf8(path), bytes); !read) {
            result.outcome = SendOutcome::FileFailure;
            result.lines.push_back(pictureLine(picture, read.messageUtf8() + " Nic nie wysłano."));
            return false;
        }
        // The headers and the end first, the same in every build; then the whole picture.
        std::string problem;
        const std::optional<PictureHeader> header = checkLocalPicture(bytes, problem);
        if (!header) {
            refusals.push_back(pictureLine(picture, problem + "."));
            continue;
        }
        // The prepared picture can differ from the file in both bytes and type, so the type found
        // in the header above is used only when the file goes up unchanged.
        pictures::Prepared prepared = pictures::preparePicture(bytes, allegroPictureLimits());
        switch (prepared.problem) {
        case pictures::Problem::None:
            result.pictures.push_back(pictures::summaryLine(fileName(path), prepared));
            // The key is the address as written in the project, because sendTo looks the picture
            // up with the same text from `toUpload`. The summary line has to be made first, since
            // the bytes are moved out here.
            ready[picture] = {std::move(prepared.bytes), std::move(prepared.contentType)};
            break;
        case pictures::Problem::Unavailable: {
            // A build without the picture step sends the file as it is.
            std::string type = header->type;
            if (!unchangedNoted)
                result.lines.push_back(
                    "Zdjęcia z dysku idą bez zmian: ta wersja programu nie obraca ich, nie "
                    "zmniejsza i nie usuwa z nich lokalizacji (GPS) ani innych danych.");
            unchangedNoted = true;
            // The size must be read before `bytes` is moved into `ready` below.
            result.pictures.push_back(fileName(path) + " " + pictures::sizeText(bytes.size()) +
                                      ", bez zmian");
            ready[picture] = {std::move(bytes), std::move(type)};
            break;
        }
        // A failed preparation says nothing about the picture itself, so it ends the send as a
        // file failure; the cases after it blame the picture and let the remaining ones be checked
        // too.
        case pictures::Problem::Failed:
            result.outcome = SendOutcome::FileFailure;
            result.lines.push_back(pictureLine(picture, prepared.reason + ". Nic nie wysłano."));
            return false;
        case pictures::Problem::NotAPicture:
        case pictures::Problem::Broken:
        case pictures::Problem::TooSmall:
        case pictures::Problem::TooLarge:
            refusals.push_back(pictureLine(picture, prepared.reason + "."));
            break;
        }
    }
    if (refusals.empty())
        return true;
    result.outcome = SendOutcome::BadPicture;
    for (std::string& line : refusals)
        result.lines.push_back(std::move(line));
    result.lines.push_back("Nic nie wysłano.");
    return false;
}

// The report is taken by value, so the lines gathered so far stay in front of the new one. A
// caller that passes `result` without moving it hands over a copy and has to return what comes
// back.
SendReport failed(SendReport report, SendOutcome outcome, std::string line) {
    report.outcome = outcome;
    report.lines.push_back(std::move(line));
    return report;
}

// An empty callback is allowed, and machineTranslation() relies on that when it passes `{}` along.
// Steps without a count leave `done` and `total` at zero.
void report(const ProgressCallback& progress, Progress::Step step, std::string text,
            std::size_t done = 0, std::size_t total = 0) {
    if (progress)
        progress(Progress{step, done, total, std::move(text)});
}

// The description with every placeholder replaced by `address(original)`.
void substitute(allegro::Description& description, const Prepared& prepared,
                const std::function<std::string(const std::string&)>& address) {
    // An address that is no placeholder is left alone. For a placeholder the map gives an index
    // into `toUpload`, whose entry is the original address handed to `address`; a picture used in
    // several places is replaced at each of them.
    const auto replace = [&](std::string& url) {
        if (const auto found = prepared.placeholders.find(url);
            found != prepared.placeholders.end())
            url = address(prepared.toUpload.at(found->second));
    };
    for (allegro::Section& section : description.sections)
        for (allegro::Item& item : section.items)
            if (item.type == allegro::ItemType::Image)
                replace(item.url);
    // The description's separate list of images can hold placeholders as well, and one left there
    // would end up in the body.
    for (std::string& url : description.images)
        replace(url);
}

// `start`, a number below `bound` and "]" at the beginning of `rest`, which moves past them;
// nullopt for anything else. Read by hand rather than with std::regex, whose matcher recurses
// once per character of a path that may be as long as a server likes.
std::optional<std::size_t> bracketedIndex(std::string_view& rest, std::string_view start,
                                          std::size_t bound) {
    // With the start ".sections[" the text ".sections[12].items[0]" gives 12 and leaves
    // ".items[0]", ready for the next call. `rest` moves only on success, so after nullopt the
    // caller still has the whole text.
    if (!startsWith(rest, start))
        return std::nullopt;
    const char* begin = rest.data() + start.size();
    const char* end = rest.data() + rest.size();
    std::size_t value = 0;
    const auto [after, error] = std::from_chars(begin, end, value);
    // `after` may equal `end`, where there is no character to compare with the bracket, so that is
    // tested before `*after` is read. A missing number, an overflow and an index at or past
    // `bound` are refused alike.
    if (error != std::errc() || after == begin || after == end || *after != ']' || value >= bound)
        return std::nullopt;
    rest.remove_prefix(static_cast<std::size_t>(after + 1 - rest.data()));
    return value;
}

std::string unknownLanguage(const std::string& language) {
    std::string known;
    for (const allegro::rules::ForeignSite& site : allegro::rules::ForeignSites)
        known += (known.empty() ? "" : ", ") + std::string(site.language) + " (" +
                 std::string(site.site) + ")";
    return "Nieznany język tłumaczenia \"" + language + "\"; Allegro przyjmuje: " + known + ".";
}

// "1 sekcję", "3 sekcje", "5 sekcji": a count with the Polish form that goes with it.
std::string counted(std::size_t count, const char* one, const char* few, const char* many) {
    // Polish picks the form by the last digit, except for 12 to 14: 1 gives `one`, 3 and 22 give
    // `few`, while 0, 12 and 21 give `many`. The last two digits are needed because 112 goes with
    // 12 and not with 2.
    const std::size_t units = count % 10;
    const std::size_t tens = count % 100;
    const char* word = count == 1                                             ? one
                       : units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? few
                                                                              : many;
    return std::to_string(count) + " " + word;
}

// A translation that differs from the main description in its sections or pictures is sent, but
// the seller hears of it: usually a section or a picture was forgotten.
std::vector<std::string> shapeNotes(const DescriptionShape& main,
                                    const DescriptionShape& translation) {
    // Each note continues the prefix that sendTranslation() puts before a line, as in "tłumaczenie
    // cs-CZ: ma 2 sekcje, opis polski 3."
    std::vector<std::string> notes;
    if (main.sections != translation.sections)
        notes.push_back("ma " + counted(translation.sections, "sekcję", "sekcje", "sekcji") +
                        ", opis polski " + std::to_string(main.sections) + ".");
    // Sets are compared, so neither the order nor the repeats of a picture matter. Equal counts
    // with different members get a note of their own, because the numbers alone would show no
    // difference.
    const std::set<std::string> mainPictures(main.pictures.begin(), main.pictures.end());
    const std::set<std::string> pictures(translation.pictures.begin(), translation.pictures.end());
    if (mainPictures.size() != pictures.size())
        notes.push_back("ma " + counted(pictures.size(), "zdjęcie", "zdjęcia", "zdjęć") +
                        ", opis polski " + std::to_string(mainPictures.size()) + ".");
    else if (mainPictures != pictures)
        notes.push_back("ma inne zdjęcia niż opis polski.");
    return notes;
}

// The keys of TranslationKind in the saved file.
const char* kindKey(TranslationKind kind) {
    // These words are written to disk by saveTranslation() and compared by restoreTranslation().
    // If "own" were renamed, translations saved earlier would be deleted as automatic ones instead
    // of being sent back.
    switch (kind) {
    case TranslationKind::Automatic:
        return "automatic";
    case TranslationKind::Own:
        return "own";
    case TranslationKind::None:
        break;
    }
    return "none";
}

} // namespace

SendOutcome outcomeOf(const ApiResult& result, SendOutcome refused) {
    // `refused` says what was turned down: an upload passes PictureRefused so that the report
    // speaks of the picture and not of the offer. Rate limiting shares the outcome of a missing
    // answer.
    switch (result.kind) {
    case ApiResult::Kind::Ok:
        return SendOutcome::Sent;
    case ApiResult::Kind::Rejected:
        return refused;
    case ApiResult::Kind::NotSignedIn:
        return SendOutcome::SignIn;
    case ApiResult::Kind::Cancelled:
        return SendOutcome::Cancelled;
    case ApiResult::Kind::Unreadable:
        return SendOutcome::Unreadable;
    case ApiResult::Kind::Network:
    case ApiResult::Kind::RateLimited:
        break;
    }
    return SendOutcome::Network;
}

std::string firstWords(const std::string& sectionsJson, std::size_t words) {
    // Text without a `sections` array gives an empty result, and sections or items of an
    // unexpected shape are passed over, so the caller needs no check of its own.
    const json sections = parseAnswer(sectionsJson);
    if (!sections.is_object() || !sections.contains("sections") || !sections["sections"].is_array())
        return {};
    std::string text;
    for (const json& section : sections["sections"]) {
        if (!section.is_object() || !section.contains("items") || !section["items"].is_array())
            continue;
        for (const json& item : section["items"])
            if (item.is_object() && item.contains("content") && item["content"].is_string()) {
                bool inTag = false;
                for (const char c : item["content"].get<std::string>()) {
                    // Brackets and everything between them become spaces, so words on both sides
                    // of a tag do not run together: "<p>Dobry</p><p>dzień</p>" yields two words.
                    // The splitting below swallows the extra spaces.
                    if (c == '<' || c == '>')
                        inTag = c == '<';
                    text += inTag || c == '>' ? ' ' : c;
                }
                text += ' ';
            }
    }
    // Allegro's references, as the description may hold them.
    for (const auto& [reference, character] : {std::pair{"&lt;", "<"},
                                               {"&gt;", ">"},
                                               {"&quot;", "\""},
                                               {"&apos;", "'"},
                                               {"&nbsp;", " "},
                                               {"&amp;", "&"}})
        for (auto at = text.find(reference); at != std::string::npos;
             at = text.find(reference, at + 1))
            text.replace(at, std::string_view(reference).size(), character);
    // The ampersand was replaced last, so "&amp;lt;" has become the text "&lt;" and not a bracket.
    // Splitting on whitespace also drops the spaces left by "&nbsp;".
    std::istringstream split(text);
    std::string first;
    std::size_t taken = 0;
    for (std::string word; split >> word;) {
        // Tested before a word is added, so the ellipsis appears only if there is more: with
        // `words` equal to 2, "a b c" gives "a b…" and "a b" stays whole.
        if (taken == words) {
            first += "…";
            break;
        }
        first += (taken++ == 0 ? "" : " ") + word;
    }
    return first;
}

std::string_view translationKindText(TranslationKind kind) {
    switch (kind) {
    case TranslationKind::Automatic:
        return "automatyczne";
    case TranslationKind::Own:
        return "własne";
    case TranslationKind::None:
        break;
    }
    return "brak";
}

// --- PictureMap ------------------------------------------------------------------------------

FileStatus PictureMap::load(const RunState& run, Environment environment) {
    // Cleared before reading, so a failed read leaves an empty map for the new environment and not
    // the entries of an earlier load.
    entries_.clear();
    changed_ = false;
    environment_ = environment;
    std::string content;
    if (FileStatus read = run.readAllegroFile(files::pictures(environment), content); !read)
        return read;
    std::istringstream lines(content);
    for (std::string line; std::getline(lines, line);) {
        // A line holds the key, the Allegro address and the expiry between tabs. The expiry may be
        // empty, but its tab must be there. Without a first tab the second search starts at npos
        // and finds nothing, so the line is skipped.
        const auto first = line.find('\t');
        const auto second = line.find('\t', first == std::string::npos ? first : first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        // An entry dropped by the test below does not set `changed_`, so it leaves the file only
        // when something else causes a save.
        Entry entry{line.substr(first + 1, second - first - 1), line.substr(second + 1)};
        // An address off the picture host (a hostile answer remembered by an older version)
        // is uploaded again.
        if (!expired(entry.expiresAt) && isOnPictureHost(entry.location, environment))
            entries_[line.substr(0, first)] = std::move(entry);
    }
    return {};
}

// Writes to the file of the environment last given to load(). Keys and addresses are written
// without escaping, which works because remember() turns away those with tabs or line breaks.
FileStatus PictureMap::save(const RunState& run) const {
    std::string content;
    for (const auto& [key, entry] : entries_)
        content += key + "\t" + entry.location + "\t" + entry.expiresAt + "\n";
    return run.saveAllegroFile(files::pictures(environment_), content);
}

std::optional<std::string> PictureMap::find(const std::string& original) const {
    // Nothing to look up: no local file need be read for its digest.
    if (entries_.empty())
        return std::nullopt;
    // The expiry is tested again because time passes after load(): an upload that was good when
    // the window opened may be too old by now.
    const auto found = entries_.find(keyOf(original));
    if (found == entries_.end() || expired(found->second.expiresAt))
        return std::nullopt;
    return found->second.location;
}

void PictureMap::remember(const std::string& original, const Uploaded& uploaded) {
    const std::string key = keyOf(original);
    // A key the file's lines cannot hold is simply uploaded again next time.
    if (key.find_first_of("\t\r\n") != std::string::npos ||
        uploaded.location.find_first_of("\t\r\n") != std::string::npos ||
        !isOnPictureHost(uploaded.location, environment_))
        return;
    // A fresh upload keeps the expiry Allegro gave it until markUsed() clears it. Setting
    // `changed_` is what makes sendTo write the map.
    entries_[key] = {uploaded.location, uploaded.expiresAt};
    changed_ = true;
}

void PictureMap::markUsed(const std::vector<std::string>& allegroAddresses) {
    const std::set<std::string> used(allegroAddresses.begin(), allegroAddresses.end());
    // Entries are matched by Allegro address and not by key, so several keys sharing one address
    // are cleared together. Those without an expiry are passed over, which avoids a save when
    // nothing changes.
    for (auto& [key, entry] : entries_)
        if (!entry.expiresAt.empty() && used.contains(entry.location)) {
            entry.expiresAt.clear();
            changed_ = true;
        }
}

void PictureMap::setAiPictures(const std::set<std::string>& pictures) {
    ai_.clear();
    for (const std::string& picture : pictures)
        ai_.insert(pictureSource(picture, Environment::Production) == PictureSource::File
                       ? normalPicturePath(localPicturePath(picture))
                       : picture);
}

bool PictureMap::isAi(const std::string& original) const {
    // The path has to be normalised just as setAiPictures() does it, or a ticked picture would not
    // be recognised.
    if (pictureSource(original, Environment::Production) == PictureSource::File)
        return ai_.contains(normalPicturePath(localPicturePath(original)));
    return ai_.contains(original);
}

std::string PictureMap::keyOf(const std::string& original) const {
    // The mark makes the AI flag part of the key, so ticking or unticking a picture misses the
    // earlier upload and the picture goes up again with its new flag.
    const std::string mark = isAi(original) ? "+ai" : "";
    // A web address is its own key; nothing is fetched to look at the picture behind it.
    if (pictureSource(original, Environment::Production) != PictureSource::File)
        return original + mark;
    const fs::path path = pathFromUtf8(localPicturePath(original));
    std::error_code code;
    const std::uintmax_t size = fs::file_size(path, code);
    const auto changed = fs::last_write_time(path, code);
    // The stamp only decides whether a digest has to be computed. A file of 1000 bytes gives
    // "file:/a/x.jpg#1000-" followed by its modification time, and while that text stays the same
    // the digest in `digests_` is reused without reading the file.
    const std::string stamp = "file:" + utf8FromPath(path.lexically_normal()) + "#" +
                              std::to_string(code ? 0 : size) + "-" +
                              std::to_string(code ? 0 : changed.time_since_epoch().count());
    // Without a size and time there is no point in reading the file; the stamp then ends in "#0-0"
    // and serves as the key.
    if (code)
        return stamp + mark;
    auto known = digests_.find(stamp);
    if (known == digests_.end()) {
        std::string bytes;
        std::string digest;
        if (readWholeFile(path, bytes))
            digest = sha256Hex(bytes);
        // The digest stands for the bytes, so a renamed or copied file finds the earlier upload.
        // If the file cannot be read or digested, its stamp is used instead, which still changes
        // with the size or time.
        known = digests_.emplace(stamp, digest.empty() ? stamp : "sha256:" + digest).first;
    }
    return known->second + mark;
}

std::string normalPicturePath(const std::string& path) {
    // This works on the text of the path: the file need not exist and symbolic links are not
    // followed. A relative path is taken from the current directory.
    std::error_code ignored;
    return utf8FromPath(fs::absolute(pathFromUtf8(path), ignored).lexically_normal());
}

std::set<std::string> aiPictures(const RunState& run) {
    std::set<std::string> pictures;
    std::string content;
    // A list that cannot be read counts as empty, so no picture is taken for an AI one.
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
    // The file holds one picture a line, so a name with a line break in it would come back as two
    // and is left out.
    for (const std::string& picture : pictures)
        if (!picture.empty() && picture.find_first_of("\r\n") == std::string::npos)
            content += picture + "\n";
    return run.saveAllegroFile(files::AiPictures, content);
}

pictures::Limits allegroPictureLimits() {
    // The values are matched by position, so they have to follow the order of the fields in
    // pictures::Limits.
    return {static_cast<int>(rules::PictureLongestSide),
            static_cast<int>(rules::PictureMinimumLongerSide), rules::PictureMaxPixels,
            static_cast<int>(rules::PictureJpegQuality)};
}

// --- pictures ----------------------------------------------------------------------------------

PictureSource pictureSource(const std::string& address, Environment environment) {
    const std::string lower = lowerAscii(address);
    // The picture host is tested first because its addresses are web addresses too and would
    // otherwise be uploaded again as links.
    if (isOnPictureHost(address, environment))
        return PictureSource::Allegro;
    if (startsWith(lower, "https://") || startsWith(lower, "http://"))
        return PictureSource::Link;
    if (startsWith(lower, "file://"))
        return PictureSource::File;
    // Only full paths are taken. A relative one such as "x.jpg" falls through to Unusable, which
    // sendTo refuses with a hint.
    if (startsWith(address, "/"))
        return PictureSource::File;
    // C:\… or C:/… on Windows
    if (address.size() > 2 && std::isalpha(static_cast<unsigned char>(address[0])) != 0 &&
        address[1] == ':' && (address[2] == '\\' || address[2] == '/'))
        return PictureSource::File;
    return PictureSource::Unusable;
}

std::string localPicturePath(const std::string& address) {
    // A plain path comes back untouched, so a percent sign in it stays a percent sign; only file
    // addresses are decoded.
    if (!startsWith(lowerAscii(address), "file://"))
        return address;
    std::string rest = address.substr(7);
    // Cutting 9 characters and not 10 keeps the slash: "localhost/a.jpg" becomes "/a.jpg".
    if (startsWith(lowerAscii(rest), "localhost/"))
        rest = rest.substr(9);
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // "%20" becomes the single byte 32, and a letter beyond ASCII is put together from one
        // escape per UTF-8 byte. A percent sign without two hex digits after it is copied as it
        // is.
        if (rest[i] == '%' && i + 2 < rest.size() &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 1])) != 0 &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 2])) != 0) {
            unsigned byte = 0;
            std::from_chars(rest.data() + i + 1, rest.data() + i + 3, byte, 16);
            path += static_cast<char>(byte);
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
                 const PictureMap& pictures, Environment environment) {
    // Each round another look of the placeholders; an address of the description can look like
    // those of one round at most, so a round without a clash comes soon.
    for (unsigned round = 0;; ++round) {
        Prepared prepared;
        std::set<std::string> kept; // the addresses that are not placeholders
        std::map<std::string, std::string> addressOf;
        allegro::ConversionOptions options;
        // The pointer reaches into `prepared`, so that object has to stay where it is until
        // convertProject() returns. describeErrors() later uses these names to say which box an
        // error belongs to.
        options.boxes = &prepared.boxes;
        options.pictureAddress = [&](const std::string& original) {
            // A picture met again gets the address it got the first time, so it is listed and
            // uploaded once however often the project shows it.
            if (const auto known = addressOf.find(original); known != addressOf.end())
                return known->second;
            prepared.pictures.push_back(original);
            const PictureSource source = pictureSource(original, environment);
            if (source == PictureSource::File &&
                std::find(prepared.localFiles.begin(), prepared.localFiles.end(),
                          localPicturePath(original)) == prepared.localFiles.end())
                prepared.localFiles.push_back(localPicturePath(original));
            std::string address;
            if (source == PictureSource::Allegro) {
                address = original;
                // The scheme in the case Allegro expects.
                address.replace(0, rules::PictureAddressStart.size(), rules::PictureAddressStart);
                kept.insert(address);
            } else if (std::optional<std::string> uploaded = pictures.find(original)) {
                address = *uploaded;
                kept.insert(address);
            } else {
                // The index in the address is the place the picture is about to take in
                // `toUpload`, so the placeholder has to be made and recorded before push_back.
                // Unusable addresses pass through here as well; sendTo refuses them.
                address = placeholderAddress(environment, round, prepared.toUpload.size());
                prepared.placeholders.emplace(address, prepared.toUpload.size());
                prepared.toUpload.push_back(original);
            }
            // The text as written takes part in the clash test, as does the address that stands
            // for it.
            kept.insert(original);
            addressOf.emplace(original, address);
            return address;
        };
        prepared.conversion = allegro::convertProject(project, settings, options);
        // With a clash substitute() could not tell a real address from a placeholder and would
        // replace it with another picture's.
        const bool clash = std::any_of(
            prepared.placeholders.begin(), prepared.placeholders.end(),
            [&kept](const auto& placeholder) { return kept.contains(placeholder.first); });
        // With three kept addresses at most three rounds can clash, so one of rounds 0 to 3 is
        // clear; the second condition only makes sure that the loop ends.
        if (!clash || round > kept.size())
            return prepared;
    }
}

std::string patchBody(const allegro::Description& description,
                      const std::vector<std::string>& images) {
    json body = json::parse(allegro::toJson(description));
    // This replaces the whole list. A real send passes the merged gallery, because a list with the
    // description's pictures alone would not carry the seller's other ones.
    body["images"] = images;
    return body.dump();
}

// The pictures are taken as written in the project, so a description and its translation can be
// compared before either has Allegro addresses.
DescriptionShape shapeOf(const Prepared& prepared) {
    return {prepared.conversion.description.sections.size(), prepared.pictures};
}

std::string translationBody(const allegro::Description& description) {
    const json sections = json::parse(allegro::descriptionJson(description));
    return json{{"description", {{"translation", sections}}}}.dump();
}

std::vector<std::string> mergedImages(const std::vector<std::string>& current,
                                      const std::vector<std::string>& description) {
    // The present gallery comes first in its own order, so its first picture stays first: [a, b]
    // with [b, c, c] gives [a, b, c]. The result is never shorter than `current`, and a longer one
    // means that something was added.
    std::vector<std::string> merged = current;
    std::set<std::string> seen(current.begin(), current.end());
    for (const std::string& address : description)
        if (seen.insert(address).second)
            merged.push_back(address);
    return merged;
}

std::vector<std::string> describeErrors(const std::vector<ApiError>& errors,
                                        const std::vector<std::vector<std::string>>& boxes) {
    std::vector<std::string> lines;
    for (const ApiError& error : errors) {
        // The wording meant for the user is preferred, and the code is the last resort, so an
        // error without messages still says something.
        const std::string text = !error.userMessage.empty() ? error.userMessage
                                 : !error.message.empty()   ? error.message
                                                            : error.code;
        std::string where = error.path.empty() ? "oferta" : error.path;
        // "description.sections[S]" or "description.sections[S].items[I]", then anything; a
        // translation's paths run through "description.translation.sections". A number past the
        // description names no place in it: the path stays as written.
        std::string_view rest = error.path;
        // The longer prefix is tried first, because a translation's path also starts with
        // "description.". The dot after the prefix stays, so both forms go on as ".sections[".
        if (startsWith(rest, "description.translation."))
            rest.remove_prefix(std::string_view("description.translation").size());
        else if (startsWith(rest, "description."))
            rest.remove_prefix(std::string_view("description").size());
        // "description.sections[0].items[1].content" becomes "sekcja 1, element 2", since
        // Allegro's indexes start at zero and the report counts from one. If ".items[" follows
        // with a number that cannot be used, the raw path is kept.
        const std::optional<std::size_t> section =
            bracketedIndex(rest, ".sections[", rules::MaxSections);
        if (section && !startsWith(rest, ".items[")) {
            where = "sekcja " + std::to_string(*section + 1);
        } else if (section) {
            if (const std::optional<std::size_t> item =
                    bracketedIndex(rest, ".items[", rules::MaxItemsInSection)) {
                where = "sekcja " + std::to_string(*section + 1) + ", element " +
                        std::to_string(*item + 1);
                // `boxes` can be shorter than the description or empty, as it is for a restore;
                // the place is then given by its numbers alone.
                if (*section < boxes.size() && *item < boxes[*section].size())
                    where += " (" + boxes[*section][*item] + ")";
            }
        }
        where += ": ";
        where += text;
        lines.push_back(std::move(where));
    }
    return lines;
}

// --- Sender ------------------------------------------------------------------------------------

Sender::Sender(const RunState& run, ApiClient* client, Environment environment)
    : run_(run), client_(client), environment_(environment) {}

bool Sender::loadPictures() {
    // One successful load serves the whole life of the Sender, so an upload remembered by one send
    // is found by the next. A failed load is tried again at the next call, with its reason kept in
    // `picturesStatus_`.
    if (!picturesLoaded_) {
        picturesStatus_ = pictures_.load(run_, environment_);
        picturesLoaded_ = picturesStatus_.ok();
    }
    return picturesLoaded_;
}

std::vector<std::string> Sender::localFiles(const AuctionProject& project,
                                            const GeneratorSettings& settings) {
    // No client is needed: the description is prepared just as for a send and only its list of
    // files is used. An unreadable map gives an empty list.
    if (!loadPictures())
        return {};
    return prepare(project, settings, pictures_, environment_).localFiles;
}

namespace {

// Allegro's errors in the report, under a line naming the offer.
void reportErrors(SendReport& result, const std::string& heading,
                  const std::vector<ApiError>& errors,
                  const std::vector<std::vector<std::string>>& boxes) {
    result.lines.push_back(heading);
    for (std::string& line : describeErrors(errors, boxes))
        result.lines.push_back(std::move(line));
}

// The offer could not be read before a change: nothing was sent.
SendReport unreadOffer(SendReport result, const ApiResult& read, const std::string& offerId) {
    // Only an answer that was no offer gets the added sentence that nothing was sent; the other
    // failures are put under the number of the offer being read.
    const SendOutcome outcome = outcomeOf(read);
    return failed(std::move(result), outcome,
                  outcome == SendOutcome::Unreadable
                      ? read.message + " Nic nie wysłano."
                      : "Odczyt oferty " + offerId + ": " + read.message);
}

// A change Allegro did not take: its errors one by one under "Allegro odrzuciło WHAT oferty N",
// or the reason of a failure that has none.

SendReport refusedChange(SendReport result, const ApiResult& patched, const std::string& what,
                         const std::string& offerId,
                         const std::vector<std::vector<std::string>>& boxes) {
    result.outcome = outcomeOf(patched);
    // Errors with paths are expected with status 422, and describeErrors() can turn those into
    // places in the description. Other failures, and a 422 without a list, have just the one
    // message.
    if (patched.status == 422 && !patched.errors.empty())
        reportErrors(
            result,
            withTrace("Allegro odrzuciło " + what + " oferty " + offerId, patched.traceId) + ":",
            patched.errors, boxes);
    else
        result.lines.push_back("Oferta " + offerId + ": " + patched.message);
    return result;
}

} // namespace

SendReport Sender::send(const AuctionProject& project, const GeneratorSettings& settings,
                        const std::string& offerId, bool dryRun, const ProgressCallback& progress,
                        const CancelFlag* cancel) {
    // The empty language selects the main description, and without a shape to compare with there
    // are no notes on differences.
    return sendTo(project, settings, offerId, {}, dryRun, nullptr, progress, cancel);
}

SendReport Sender::sendTranslation(const AuctionProject& project, const GeneratorSettings& settings,
                                   const std::string& offerId, const std::string& language,
                                   bool dryRun, const DescriptionShape* main,
                                   const ProgressCallback& progress, const CancelFlag* cancel) {
    // Refused here, before the language becomes part of a file name or a request.
    if (allegro::rules::foreignSite(language) == nullptr)
        return failed({}, SendOutcome::Invalid, unknownLanguage(language));
    SendReport result =
        sendTo(project, settings, offerId, language, dryRun, main, progress, cancel);
    // Every line names the translation, so a run of several reads clearly.
    for (std::string& line : result.lines)
        line.insert(0, "tłumaczenie " + language + ": ");
    return result;
}

// Local checks come first, then reading the offer, the uploads, a second validation and the copy
// of what stood before; the offer is changed only when these have succeeded. An empty `language`
// means the main description, and `main` is the shape a translation is compared with, or null.
SendReport Sender::sendTo(const AuctionProject& project, const GeneratorSettings& settings,
                          const std::string& offerId, const std::string& language, bool dryRun,
                          const DescriptionShape* main, const ProgressCallback& progress,
                          const CancelFlag* cancel) {
    SendReport result;
    const bool translation = !language.empty();
    // The number goes into file names and requests further down, so it is checked before anything
    // else.
    if (!isOfferId(offerId))
        return failed(result, SendOutcome::Invalid,
                      "Numer oferty \"" + offerId + "\" nie jest liczbą.");
    if (!loadPictures())
        return failed(result, SendOutcome::FileFailure, picturesStatus_.messageUtf8());
    report(progress, Progress::Step::Reading, "Przygotowanie opisu");
    Prepared prepared = prepare(project, settings, pictures_, environment_);
    // This is a reference into `prepared`, so the description that substitute() rewrites later is
    // the one that is validated and sent.
    allegro::Conversion& conversion = prepared.conversion;
    for (const allegro::Finding& finding : conversion.findings)
        result.lines.push_back(std::string(fieldCaptionUtf8(finding.field)) + ": " + finding.text);
    // Counts the converter's findings, which stand at the front of `lines`; whatever is added
    // later is not included.
    result.notes = result.lines.size();
    if (conversion.outcome == allegro::Outcome::EmptyMainHeader)
        return failed(result, SendOutcome::EmptyMainHeader, conversion.refusal);
    if (conversion.outcome == allegro::Outcome::OverLimits)
        return failed(result, SendOutcome::OverLimits, conversion.refusal);
    if (main != nullptr)
        for (std::string& note : shapeNotes(*main, shapeOf(prepared)))
            result.lines.push_back(std::move(note));
    // prepare() gave these a placeholder too, which looks like a proper picture address, so the
    // validation below would not notice them.
    for (const std::string& picture : prepared.toUpload)
        if (pictureSource(picture, environment_) == PictureSource::Unusable)
            return failed(result, SendOutcome::Invalid,
                          "Zdjęcie \"" + picture +
                              "\": podaj adres http(s)://, pełną ścieżkę pliku albo file://.");
    // The placeholders are still in place, so a breach is found before any upload. The findings
    // are shown only if at least one of them is a breach.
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
        // A dry run ends before the test for a client, so it works without signing in. It changes
        // a copy, putting the project's own addresses back for the placeholders. The offer has not
        // been read, so `images` lists the description's pictures without the gallery.
        allegro::Description shown = conversion.description;
        substitute(shown, prepared, [](const std::string& original) { return original; });
        result.body = translation ? translationBody(shown) : patchBody(shown, shown.images);
        result.uploads = prepared.toUpload;
        result.outcome = SendOutcome::DryRun;
        return result;
    }
    if (client_ == nullptr)
        return failed(result, SendOutcome::SignIn, "Nie zalogowano do Allegro.");

    report(progress, Progress::Step::Reading, "Odczyt oferty " + offerId);
    // Read before the uploads, because the gallery decides whether the new pictures fit at all.
    // The name and description are needed later for the saved copy.
    const ApiResultOf<Offer> read = client_->offer(offerId, cancel);
    if (!read.ok())
        return unreadOffer(std::move(result), read, offerId);
    const Offer& offer = read.value;
    // Placeholders count as one picture each, so the total is known before uploading: a gallery of
    // [a, b] and a description with b and one new picture make three.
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
    // Sent stands for no failure yet. The outcome is looked at after the loop and not returned
    // from inside it, so that the map is saved first.
    SendOutcome pictureFailure = SendOutcome::Sent;
    for (std::size_t i = 0; i < prepared.toUpload.size(); ++i) {
        const std::string& picture = prepared.toUpload[i];
        report(progress, Progress::Step::Pictures,
               "Zdjęcia " + std::to_string(i + 1) + " z " +
                   std::to_string(prepared.toUpload.size()),
               i, prepared.toUpload.size());
        ApiResultOf<Uploaded> sent;
        // The flag goes with the upload and, through keyOf(), into the remembered key, so both are
        // taken from the same set.
        const bool ai = pictures_.isAi(picture);
        if (pictureSource(picture, environment_) == PictureSource::Link) {
            sent = client_->uploadLink(picture, cancel, ai);
        } else {
            // at() finds an entry because preparePictures() returned true only with one for each
            // local file, and unusable addresses were refused earlier.
            const ReadyPicture& bytes = ready.at(picture);
            sent = client_->uploadBytes(bytes.bytes, bytes.type, cancel, ai);
        }
        // The first failure ends the uploads. Those already made are remembered and written below,
        // so the next send goes on from this picture.
        if (!sent.ok()) {
            pictureFailure = outcomeOf(sent, SendOutcome::PictureRefused);
            result.lines.push_back(pictureLine(picture, sent.message));
            break;
        }
        uploaded[picture] = sent.value.location;
        pictures_.remember(picture, sent.value);
        result.uploads.push_back(picture);
    }
    // A map that cannot be written costs no more than another upload later, so it adds a line and
    // does not stop the send.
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
    // Reached only when the loop has uploaded each entry of `toUpload`, so at() does not throw.
    substitute(description, prepared,
               [&uploaded](const std::string& original) { return uploaded.at(original); });
    // The first validation saw placeholders; this one sees the addresses Allegro gave, and it is
    // the last test of the description before the offer changes.
    if (const auto final = validate(description); allegro::anyBreach(final)) {
        for (const allegro::ValidationFinding& breach : final)
            result.lines.push_back(allegro::findingLine(breach));
        result.outcome = SendOutcome::Invalid;
        return result;
    }
    // Every picture of the description is on this environment's picture host by now.
    for (const std::string& image : description.images)
        if (!isOnPictureHost(image, environment_))
            return failed(result, SendOutcome::Invalid,
                          "Zdjęcie \"" + image +
                              "\" nie jest na serwerze zdjęć Allegro. Nic nie "
                              "wysłano.");
    // Merged again, because the earlier count was made with placeholders and these are the
    // addresses to send.
    const std::vector<std::string> images = mergedImages(offer.images, description.images);
    if (translation) {
        result.body = translationBody(description);
        // Sent means here that the earlier translation is on disk, saved now or by a previous run.
        // Any other outcome stops before the offer is touched.
        if (SendOutcome saved = saveTranslation(offerId, language, progress, cancel, result);
            saved != SendOutcome::Sent)
            return failed(result, saved, "Nic nie wysłano.");
        // A picture only in the translation joins the gallery as the description's pictures do:
        // the gallery is the offer's, and the translation's PATCH carries none.
        if (images.size() != offer.images.size()) {
            // mergedImages() only appends, so a different size is enough to show that the
            // translation brings new pictures.
            report(progress, Progress::Step::Sending, "Dodawanie zdjęć tłumaczenia do galerii");
            // The gallery goes before the translation, so a failure here leaves the translation as
            // it stood. The body holds `images` alone and does not mention the description.
            const ApiResultOf<OfferChange> gallery =
                client_->patchOffer(offerId, json{{"images", images}}.dump(), cancel);
            if (!gallery.ok())
                return failed(result, outcomeOf(gallery),
                              "Galeria oferty " + offerId + ": " + gallery.message +
                                  " Tłumaczenia nie wysłano.");
        }
        report(progress, Progress::Step::Sending, "Wysyłanie tłumaczenia " + language);
        const ApiResult patched = client_->patchTranslation(offerId, language, result.body, cancel);
        if (!patched.ok())
            return refusedChange(std::move(result), patched, "tłumaczenie", offerId,
                                 prepared.boxes);
        // The offer uses the pictures from now on, so their expiry is dropped and later sends can
        // take the same addresses.
        pictures_.markUsed(description.images);
        if (pictures_.changed())
            if (FileStatus saved = pictures_.save(run_); !saved)
                result.lines.push_back(saved.messageUtf8());
        // A translation neither rereads the offer nor enters the list of recent offers; both
        // belong to the main description's path below.
        result.outcome = SendOutcome::Sent;
        result.offerPage = offerPageOf(environment_, offerId);
        report(progress, Progress::Step::Done, "Wysłano tłumaczenie " + language);
        return result;
    }
    result.body = patchBody(description, images);

    // Nothing is lost on Allegro either: the description exactly as it stood before the program
    // first changed the offer.
    const std::string previous = files::previous(environment_, offerId);
    std::error_code ignored;
    // An existing file is left as it is. Otherwise a second send would overwrite the seller's text
    // with the one the program sent first.
    if (!fs::exists(run_.allegroFile(previous), ignored)) {
        report(progress, Progress::Step::Saving, "Zapis poprzedniego opisu");
        // restoreDescription() reads `description` and `images` back from this object, so those
        // two names have to match on both sides.
        json saved = {{"offer", offerId},
                      {"name", offer.name},
                      {"savedAt", isoUtc(std::time(nullptr)) + "Z"},
                      {"description", parseAnswer(offer.descriptionJson)},
                      {"images", offer.images}};
        // Without the copy restorePrevious() would have nothing to go back to, so the change is
        // not sent.
        if (FileStatus written = run_.saveAllegroFile(previous, saved.dump(1) + "\n"); !written)
            return failed(result, SendOutcome::FileFailure,
                          written.messageUtf8() + " Nic nie wysłano.");
    }

    report(progress, Progress::Step::Sending, "Wysyłanie opisu");
    std::optional<std::size_t> shownMinutes; // once a minute, however often Allegro is asked
    const ApiResultOf<OfferChange> patched = client_->patchOffer(
        offerId, result.body, cancel, [&progress, &shownMinutes](std::chrono::seconds elapsed) {
            // Whole minutes, rounded down: 59 seconds give 0 and 119 give 1. An empty optional
            // equals no number, so the first call reports even in minute 0.
            const auto minutes = static_cast<std::size_t>(elapsed.count() / 60);
            if (shownMinutes == minutes)
                return;
            shownMinutes = minutes;
            // The minutes go into `done` while `total` stays zero, since nobody knows how long the
            // processing will take.
            report(progress, Progress::Step::Processing,
                   "Allegro jeszcze przetwarza zmianę (" + std::to_string(minutes) + " min)",
                   minutes);
        });
    if (!patched.ok())
        return refusedChange(std::move(result), patched, "opis", offerId, prepared.boxes);
    // Marked before the check that follows: Allegro has taken the PATCH, whatever the offer's own
    // validation says afterwards.
    pictures_.markUsed(description.images);
    if (pictures_.changed())
        if (FileStatus saved = pictures_.save(run_); !saved)
            result.lines.push_back(saved.messageUtf8());
    // A change Allegro worked on for a while may still have failed its checks: the offer tells.
    if (patched.value.processed) {
        report(progress, Progress::Step::Reading, "Odczyt oferty " + offerId);
        const ApiResultOf<Offer> changed = client_->offer(offerId, cancel);
        // Unlike the failures above, this one comes after the change was accepted, so the message
        // must not say that nothing was sent.
        if (!changed.ok())
            return failed(result, outcomeOf(changed),
                          "Allegro przyjęło zmianę, ale nie można sprawdzić oferty " + offerId +
                              ": " + changed.message + " Sprawdź ofertę na Allegro.");
        // These errors point into the description just sent, so the box names in `prepared` still
        // fit them.
        if (!changed.value.validationErrors.empty()) {
            result.outcome = SendOutcome::Refused;
            reportErrors(result, "Allegro nie przyjęło zmiany oferty " + offerId + ":",
                         changed.value.validationErrors, prepared.boxes);
            return result;
        }
    }
    result.outcome = SendOutcome::Sent;
    result.offerPage = offerPageOf(environment_, offerId);
    // `images` begins with the present gallery, so this is the offer's own first picture, or the
    // description's first when the gallery was empty.
    OfferSummary summary{offerId, offer.name, images.empty() ? std::string() : images.front()};
    // The offer is changed by now, so a list that cannot be written adds a line and leaves the
    // outcome alone.
    if (FileStatus remembered = rememberRecentOffer(run_, summary); !remembered)
        result.lines.push_back(remembered.messageUtf8());
    report(progress, Progress::Step::Done, "Wysłano: " + result.offerPage);
    return result;
}

bool Sender::hasPrevious(const std::string& offerId) const {
    std::error_code ignored;
    // A saved translation is enough, because restorePrevious() can bring one back without a
    // description. The number is tested first since the file names are built from it.
    return isOfferId(offerId) &&
           (fs::exists(run_.allegroFile(files::previous(environment_, offerId)), ignored) ||
            !savedTranslations(offerId).empty());
}

std::vector<std::string> Sender::savedTranslations(const std::string& offerId) const {
    std::vector<std::string> languages;
    if (!isOfferId(offerId))
        return languages;
    // One file name is tried for each language of the table, so the result follows the table's
    // order and files with other names are not looked at.
    for (const allegro::rules::ForeignSite& site : allegro::rules::ForeignSites) {
        const std::string language(site.language);
        std::error_code ignored;
        if (fs::exists(
                run_.allegroFile(files::previousTranslation(environment_, offerId, language)),
                ignored))
            languages.push_back(language);
    }
    return languages;
}

// Keeps the translation as it stood before the first change; a file already there is not rewritten
// and costs no request. On a failure the reason is added to `result` and the returned outcome
// tells the caller to stop.
SendOutcome Sender::saveTranslation(const std::string& offerId, const std::string& language,
                                    const ProgressCallback& progress, const CancelFlag* cancel,
                                    SendReport& result) {
    const std::string file = files::previousTranslation(environment_, offerId, language);
    if (std::error_code ignored; fs::exists(run_.allegroFile(file), ignored))
        return SendOutcome::Sent;
    report(progress, Progress::Step::Saving, "Zapis poprzedniego tłumaczenia " + language);
    const ApiResultOf<std::vector<OfferTranslation>> read =
        client_->translations(offerId, language, cancel);
    if (!read.ok()) {
        result.lines.push_back("Odczyt tłumaczeń oferty " + offerId + ": " + read.message);
        return outcomeOf(read);
    }
    const std::vector<OfferTranslation>& found = read.value;
    const auto current = std::find_if(found.begin(), found.end(), [&](const OfferTranslation& t) {
        return t.language == language;
    });
    const bool known = current != found.end();
    // A missing translation is recorded too, as type "none" with a null description.
    // restoreTranslation() then knows to delete what was sent, and the file's presence keeps a
    // later call from saving the program's own text as the earlier one.
    json saved = {{"offer", offerId},
                  {"language", language},
                  {"savedAt", isoUtc(std::time(nullptr)) + "Z"},
                  {"type", kindKey(known ? current->description : TranslationKind::None)},
                  {"description", known && !current->descriptionJson.empty()
                                      ? parseAnswer(current->descriptionJson)
                                      : json()}};
    if (FileStatus written = run_.saveAllegroFile(file, saved.dump(1) + "\n"); !written) {
        result.lines.push_back(written.messageUtf8());
        return SendOutcome::FileFailure;
    }
    return SendOutcome::Sent;
}

// Needs no project, because it sends only a deletion. The number, the language and the client are
// checked first, since saveTranslation() uses all three.
SendReport Sender::machineTranslation(const std::string& offerId, const std::string& language,
                                      const CancelFlag* cancel) {
    SendReport result;
    if (!isOfferId(offerId))
        return failed(result, SendOutcome::Invalid,
                      "Numer oferty \"" + offerId + "\" nie jest liczbą.");
    if (allegro::rules::foreignSite(language) == nullptr)
        return failed(result, SendOutcome::Invalid, unknownLanguage(language));
    if (client_ == nullptr)
        return failed(result, SendOutcome::SignIn, "Nie zalogowano do Allegro.");
    // Giving the description back to the machine changes the offer too: what stood is kept.
    if (SendOutcome saved = saveTranslation(offerId, language, {}, cancel, result);
        saved != SendOutcome::Sent)
        return failed(result, saved, "Nic nie zmieniono.");
    const ApiResult deleted = client_->deleteTranslation(offerId, language, cancel);
    if (!deleted.ok())
        return failed(result, outcomeOf(deleted), "Oferta " + offerId + ": " + deleted.message);
    result.outcome = SendOutcome::Sent;
    result.offerPage = offerPageOf(environment_, offerId);
    return result;
}

SendReport Sender::restorePrevious(const std::string& offerId, const CancelFlag* cancel) {
    if (!isOfferId(offerId))
        return failed({}, SendOutcome::Invalid,
                      "Numer oferty \"" + offerId + "\" nie jest liczbą.");
    SendReport result;
    // The starting value for an offer with saved translations and no saved description. Its
    // severity is 0, so any failure below replaces it.
    result.outcome = SendOutcome::Sent;
    if (std::error_code ignored;
        fs::exists(run_.allegroFile(files::previous(environment_, offerId)), ignored)) {
        result = restoreDescription(offerId, cancel);
        // The translations follow the description; only a saved description that could not be
        // used (nothing was sent) lets them go on without it, so they are not lost with it.
        if (result.outcome != SendOutcome::Sent && result.outcome != SendOutcome::FileFailure)
            return result;
    } else if (savedTranslations(offerId).empty()) {
        return failed(result, SendOutcome::FileFailure,
                      "Nie zapisano poprzedniego opisu oferty " + offerId + ".");
    }
    for (const std::string& language : savedTranslations(offerId)) {
        SendReport one = restoreTranslation(offerId, language, cancel);
        for (const std::string& line : one.lines)
            result.lines.push_back(
                std::string("tłumaczenie ").append(language).append(": ").append(line));
        // Only a worse outcome is taken over: after a success (0) a refusal (3) replaces it and a
        // missing answer (5) replaces that, while a later success changes nothing.
        if (severityOf(one.outcome) > severityOf(result.outcome))
            result.outcome = one.outcome;
        // Other failures concern one language and let the rest go on; cancelling is meant for the
        // whole run.
        if (one.outcome == SendOutcome::Cancelled)
            break;
    }
    result.offerPage = offerPageOf(environment_, offerId);
    return result;
}

SendReport Sender::restoreTranslation(const std::string& offerId, const std::string& language,
                                      const CancelFlag* cancel) {
    SendReport result;
    std::string content;
    if (FileStatus read = run_.readAllegroFile(
            files::previousTranslation(environment_, offerId, language), content);
        !read)
        return failed(result, SendOutcome::FileFailure, read.messageUtf8());
    // The type decides whether the text is sent or the translation deleted, so a file without it
    // is refused and not guessed at.
    const json saved = parseAnswer(content);
    if (!saved.is_object() || !saved.contains("type") || !saved["type"].is_string())
        return failed(result, SendOutcome::FileFailure,
                      "Zapisane poprzednie tłumaczenie nie daje się odczytać; nic nie wysłano.");
    if (client_ == nullptr)
        return failed(result, SendOutcome::SignIn, "Nie zalogowano do Allegro.");
    const json* description = nullptr;
    if (const auto found = saved.find("description"); found != saved.end() && found->is_object())
        description = &*found;
    // Both the type and real sections are needed to send the text back. A saved "none",
    // "automatic" or text without sections takes the deletion below.
    const bool own = saved["type"] == kindKey(TranslationKind::Own) && description != nullptr &&
                     description->contains("sections") && (*description)["sections"].is_array() &&
                     !(*description)["sections"].empty();
    // The seller's own text is sent again; an automatic one (or none) is Allegro's to make, and
    // giving the part back to the machine is what brings it back.
    const ApiResult done =
        own ? client_->patchTranslation(
                  offerId, language, json{{"description", {{"translation", *description}}}}.dump(),
                  cancel)
            : client_->deleteTranslation(offerId, language, cancel);
    if (!done.ok()) {
        result.outcome = outcomeOf(done);
        result.lines.push_back("Oferta " + offerId + ": " + done.message);
        // A saved text has no box names, so errors are placed by section and element number only.
        for (std::string& line : describeErrors(done.errors, {}))
            result.lines.push_back(std::move(line));
        return result;
    }
    result.outcome = SendOutcome::Sent;
    result.lines.push_back(own ? "przywrócono własne tłumaczenie."
                               : "przywrócono tłumaczenie automatyczne.");
    return result;
}

// The file is examined before the client, so a damaged copy ends as FileFailure even without a
// sign-in. That outcome arises only before the first request, which is what lets restorePrevious()
// go on to the translations.
SendReport Sender::restoreDescription(const std::string& offerId, const CancelFlag* cancel) {
    SendReport result;
    std::string content;
    if (FileStatus read = run_.readAllegroFile(files::previous(environment_, offerId), content);
        !read)
        return failed(result, SendOutcome::FileFailure, read.messageUtf8());
    const json saved = parseAnswer(content);
    // A file without sections would blank the offer.
    const json* description = nullptr;
    if (saved.is_object())
        if (const auto found = saved.find("description");
            found != saved.end() && found->is_object())
            description = &*found;
    // Each test leans on the one before: the pointer must be set before it is followed, and
    // reading a missing key through a const json is undefined, so contains() has to come before
    // the brackets.
    const bool hasSections = description != nullptr && description->contains("sections") &&
                             (*description)["sections"].is_array() &&
                             !(*description)["sections"].empty();
    if (!hasSections)
        return failed(result, SendOutcome::FileFailure,
                      "Zapisany poprzedni opis oferty " + offerId +
                          " nie ma żadnej sekcji; nic nie wysłano.");
    if (client_ == nullptr)
        return failed(result, SendOutcome::SignIn, "Nie zalogowano do Allegro.");
    // The gallery keeps what the seller has now; the old pictures come back if they went.
    const ApiResultOf<Offer> read = client_->offer(offerId, cancel);
    if (!read.ok())
        return unreadOffer(std::move(result), read, offerId);
    const Offer& offer = read.value;
    // If the file has no usable `images`, the list stays empty and the gallery goes back just as
    // it was read.
    std::vector<std::string> old;
    if (const auto images = saved.find("images"); images != saved.end() && images->is_array())
        for (const json& image : *images)
            if (image.is_string())
                old.push_back(image.get<std::string>());
    // Present pictures come first and lost ones follow: a gallery of [c, a] with a saved [a, b]
    // gives [c, a, b].
    const json body = {{"description", *description}, {"images", mergedImages(offer.images, old)}};
    result.body = body.dump();
    // The saved file is kept after a success, so the restore can be repeated and a later send
    // still does not overwrite the first copy.
    const ApiResultOf<OfferChange> patched = client_->patchOffer(offerId, result.body, cancel);
    if (!patched.ok()) {
        result.outcome = outcomeOf(patched);
        result.lines.push_back("Oferta " + offerId + ": " + patched.message);
        for (std::string& line : describeErrors(patched.errors, {}))
            result.lines.push_back(std::move(line));
        return result;
    }
    result.outcome = SendOutcome::Sent;
    result.offerPage = offerPageOf(environment_, offerId);
    return result;
}

// --- recent offers -----------------------------------------------------------------------------

std::vector<OfferSummary> recentOffers(const RunState& run) {
    std::vector<OfferSummary> offers;
    std::string content;
    if (!run.readAllegroFile(files::RecentOffers, content))
        return offers;
    std::istringstream lines(content);
    // The order of the file is kept, which is newest first because rememberRecentOffer() writes
    // the latest offer on top.
    for (std::string line; std::getline(lines, line) && offers.size() < MaxRecentOffers;) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');)
            fields.push_back(field);
        if (fields.empty() || !isOfferId(fields[0]))
            continue;
        // getline() yields no field after a trailing tab, so an offer without a picture arrives
        // with two. The missing ones become empty and fields past the third are dropped, which
        // makes the indexes below valid.
        fields.resize(3);
        offers.push_back({fields[0], fields[1], fields[2]});
    }
    return offers;
}

FileStatus rememberRecentOffer(const RunState& run, const OfferSummary& offer) {
    // A tab or line break in an offer's name would split its line when read back, so each becomes
    // a space.
    const auto clean = [](std::string text) {
        std::replace_if(
            text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; },
            ' ');
        return text;
    };
    std::string content =
        clean(offer.id) + "\t" + clean(offer.name) + "\t" + clean(offer.firstPicture) + "\n";
    // Starts at one for the offer just written. An earlier line with the same number is skipped
    // before the counter moves, so the offer rises to the top without a double; with 20 others on
    // the list the oldest falls off.
    std::size_t kept = 1;
    for (const OfferSummary& earlier : recentOffers(run))
        if (earlier.id != offer.id && kept++ < MaxRecentOffers)
            content += earlier.id + "\t" + earlier.name + "\t" + earlier.firstPicture + "\n";
    return run.saveAllegroFile(files::RecentOffers, content);
}

} // namespace targomat::allegroapi
