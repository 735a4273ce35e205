// SPDX-License-Identifier: GPL-3.0-or-later
// The batch of targomat-cli allegro send: preparing 10,000 offers' descriptions (no network) on
// one core, and the pace of a batch against the loopback stand-in for Allegro, held to its
// --rate. Plain figures with their goals, like the other benchmarks print.

#include "../core/BenchSupport.h"

#include "allegroapi/Send.h"
#include "model/Cp1250.h"
#include "storage/ProjectFiles.h"

#include "test_allegro_server.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace targomat;
using namespace targomat::allegroapi;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// An ordinary offer: the typical project, a header of its own, three pictures (one on Allegro,
// one elsewhere, one local file).
AuctionProject offerProject(std::size_t number) {
    AuctionProject project = benchsupport::typicalProject();
    project.mainHeader = utf8ToCp1250("Rower górski nr " + std::to_string(number));
    // The remainders make the pictures repeat across offers, 50 web addresses and 7 local paths in
    // all: offer 123 gets 23.jpg and 4.png.
    project.description += utf8ToCp1250(
        "<img src=\"https://a.allegroimg.com/original/11aa01/rower.jpg\">Rama aluminiowa."
        "<img src=\"https://sklep.example.invalid/" +
        std::to_string(number % 50) + ".jpg\"><img src=\"/srv/zdjecia/" +
        std::to_string(number % 7) + ".png\">");
    return project;
}

// Builds all the projects before the clock starts, so their making is not timed. Returns 1 at the
// first description with validation findings; a missed goal changes only the printed word and
// still returns 0.
int prepareTenThousand() {
    constexpr std::size_t Offers = 10'000;
    const GeneratorSettings settings = benchsupport::typicalSettings();
    std::vector<AuctionProject> projects;
    projects.reserve(Offers);
    for (std::size_t i = 0; i < Offers; ++i)
        projects.push_back(offerProject(i));
    PictureMap pictures;
    std::size_t bytes = 0;
    const auto start = Clock::now();
    for (const AuctionProject& project : projects) {
        const Prepared prepared = prepare(project, settings, pictures, Environment::Production);
        if (!validate(prepared.conversion.description).empty())
            return 1;
        // The sizes are added up and printed at the end, which gives each body built in the timed
        // loop a use.
        bytes += patchBody(prepared.conversion.description,
                           mergedImages({}, prepared.conversion.description.images))
                     .size();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("prepare+validate+body, 10,000 offers, one core    %8.2f s   goal <= 10 s   %s\n",
                seconds, seconds <= 10.0 ? "met" : "MISSED");
    std::printf("    (%.0f us per offer, %zu bytes of PATCH bodies in all)\n",
                seconds * 1e6 / Offers, bytes);
    return 0;
}

// Takes the pace from the times the server noted, not from the command's output. Returns 1 when
// the server does not run, the command fails or the number of PATCH requests is not `offers`; a
// pace outside the goal still returns 0. `offers` must be at least 2, as the pace comes from the
// intervals between sends.
int batchRate(int rate, int offers) {
    json list = json::object();
    for (int i = 1; i <= offers; ++i)
        list[std::to_string(i)] = json::object();
    // The token pair must equal the one written to konto.json below, and the offer keys the
    // numbers listed in oferty.txt.
    targomat::testing::AllegroTestServer server(
        {{"tokens", {{"access", "A0"}, {"refresh", "R0"}}}, {"offers", list}});
    if (!server.running())
        return 1;
    targomat::testing::TemporaryDirectory dir;
    // Signed in as a run would be: the file store with the server's pair.
    json secrets = {
        {"production/application",
         json{{"clientId", "test-client"}, {"clientSecret", "test-secret-value"}}.dump()},
        {"production/tokens",
         json{{"access", "A0"}, {"refresh", "R0"}, {"expiresAt", std::time(nullptr) + 3600}}
             .dump()}};
    std::filesystem::create_directories(dir / "allegro");
    // Each value is itself JSON text, made by the inner dump() calls. The expiry lies an hour
    // ahead, well past a batch of some seconds.
    targomat::testing::writeBytes(dir / "allegro" / "konto.json", secrets.dump());
    AuctionProject project = offerProject(1);
    project.description = utf8ToCp1250("Opis oferty.");
    targomat::testing::writeBytes(dir / "oferta.dk", buildSnapshot(project));
    std::string lines;
    for (int i = 1; i <= offers; ++i)
        lines += std::to_string(i) + "\toferta.dk\n";
    targomat::testing::writeBytes(dir / "oferty.txt", lines);

    // std::system() passes this environment on to the command. The final 1 overwrites older
    // values, which a second call needs because it starts a server of its own.
    for (const char* name :
         {"TARGOMAT_ALLEGRO_AUTH_URL", "TARGOMAT_ALLEGRO_API_URL", "TARGOMAT_ALLEGRO_UPLOAD_URL"})
        ::setenv(name, server.base().c_str(), 1);
    ::setenv("TARGOMAT_ALLEGRO_SECRET_STORE", "file", 1);
    const std::string command = "'" TARGOMAT_CLI_PATH "' allegro send --batch '" +
                                (dir / "oferty.txt").string() + "' --app-dir '" +
                                dir.path().string() + "' --rate " + std::to_string(rate) +
                                " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    const json state = server.state();
    std::vector<double> at;
    for (const json& request : state["requests"])
        if (request["method"] == "PATCH")
            at.push_back(request["at"].get<double>());
    // The count check also keeps at.front() and at.back() from being called on an empty vector.
    if (status != 0 || at.size() != static_cast<std::size_t>(offers)) {
        std::printf("batch at --rate %d: failed (status %d, %zu sends)\n", rate, status, at.size());
        return 1;
    }
    // The pace between the first and the last send: offers - 1 intervals.
    const double measured = (offers - 1) * 60.0 / (at.back() - at.front());
    // Signed, in per cent of the asked rate: 21 sends over 10.2 s give 117.6 a minute, which
    // against 120 is -2.0 %.
    const double deviation = (measured - rate) / rate * 100.0;
    std::printf("batch of %d offers at --rate %d                    %8.1f a minute  "
                "%+.1f %%   goal within 5 %%   %s\n",
                offers, rate, measured, deviation, std::abs(deviation) <= 5.0 ? "met" : "MISSED");
    return 0;
}

} // namespace

// Each part runs even after an earlier one failed. At the asked rates 21 offers span 20 intervals,
// or 10 s, and 51 offers 50 intervals, or 5 s.
int main() {
    int failures = prepareTenThousand();
    failures += batchRate(120, 21);
    failures += batchRate(600, 51);
    return failures == 0 ? 0 : 1;
}
