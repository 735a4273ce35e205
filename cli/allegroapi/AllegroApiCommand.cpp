// SPDX-License-Identifier: GPL-3.0-or-later
// targomat-cli allegro login / send / restore / logout: signing in to Allegro and putting the
// sections description straight on offers, one or a batch of them.

#include "cli/allegroapi/AllegroApiCommand.h"

#include "allegroapi/ApiClient.h"
#include "allegroapi/NetLoader.h"
#include "allegroapi/Send.h"
#include "cli/CliStartup.h"
#include "cli/CliSupport.h"
#include "marketplace/AllegroRules.h"
#include "model/Cp1250.h"
#include "model/Text.h"
#include "storage/AppFiles.h"
#include "storage/AtomicFile.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace targomat::cli {
namespace {

namespace fs = std::filesystem;
using namespace targomat::allegroapi;

// Signs in to Allegro, puts the sections description and its translations on offers, and restores
// what was there before. runAllegroApi picks the verb, parse fills one Options, networkReady loads
// the network module, and the verb's own function does the work. Online commands get a Connection
// from connect, and those that change offers do it through a Sender, whose report decides the exit
// status. One cancel flag for the whole process, set by Ctrl+C, is passed to waits and requests. A
// batch repeats the single send for each line and keeps a journal, so that a later run goes on
// from there.
constexpr int DefaultRate = 120;
// Named once because two places must agree: runAllegroApi lists it among the flags of send, and
// parse looks for it there before collecting the files itself.
constexpr std::string_view AiPicturesOption = "--ai-pictures";
// Allegro lets one seller change about 2,490 offers a minute (then 429s); a higher --rate would
// only wait out refusals.
constexpr int MaxRate = 2490;
// LoginHelp spells this name out in its text; change both together.
constexpr const char* SecretVariable = "TARGOMAT_ALLEGRO_CLIENT_SECRET";

constexpr std::string_view LoginHelp =
    R"(Użycie: targomat-cli allegro login [--sandbox] [--client-id ID] [--app-dir KATALOG]

Logowanie do Allegro dla wysyłania opisów (targomat-cli allegro send). Potrzebna
jest własna aplikacja zarejestrowana na stronie aplikacji Allegro dla
programistów (https://apps.developer.allegro.pl/, w piaskownicy
https://apps.developer.allegro.pl.allegrosandbox.pl/), rodzaju "device"; daje
ona Client ID i Client Secret.

Client Secret program czyta ze zmiennej środowiska
TARGOMAT_ALLEGRO_CLIENT_SECRET albo ze standardowego wejścia (jeden wiersz; na
terminalu bez wyświetlania), nigdy z wiersza poleceń. Program wypisuje na
standardowe wyjście błędów adres strony i kod do potwierdzenia, po czym czeka,
aż logowanie zostanie potwierdzone w przeglądarce. Bez --client-id używa
zapisanej wcześniej aplikacji.

Client ID, Client Secret i tokeny trafiają do bezpiecznego schowka systemu
(Secret Service), a gdy żaden nie działa, do pliku allegro/konto.json
w katalogu programu, dostępnego tylko dla właściciela.

Opcje:
  --sandbox          piaskownica Allegro (konta testowe) zamiast Allegro
  --client-id ID     Client ID aplikacji
  --app-dir KATALOG  katalog programu (domyślnie ten sam, co okna programu)
  --help             wyświetla ten opis

Kody wyjścia: 0 zalogowano; 2 błędne argumenty lub błąd pliku;
6 logowanie nieudane (odmowa, kod wygasł, brak połączenia).
)";

constexpr std::string_view LogoutHelp =
    R"(Użycie: targomat-cli allegro logout [--sandbox] [--forget-app] [--app-dir KATALOG]

Zapomina tokeny logowania do Allegro. Client ID i Client Secret aplikacji
zostają, chyba że podano --forget-app.

Kody wyjścia: 0 wylogowano; 2 błąd schowka, pliku lub argumentów.
)";

// Also the help of "restore" and "translations", which have none of their own.
constexpr std::string_view SendHelp =
    R"(Użycie: targomat-cli allegro send OFERTA [--sandbox] [--app-dir KATALOG]
                                 [--snapshot PLIK] [--translation JĘZYK=PLIK]...
                                 [--dry-run] [--ai-pictures PLIK...]
       targomat-cli allegro send OFERTA --machine-translation JĘZYK [--sandbox]
                                 [--app-dir KATALOG]
       targomat-cli allegro send --batch PLIK [--sandbox] [--app-dir KATALOG]
                                 [--rate N] [--ai-pictures PLIK...]
       targomat-cli allegro restore OFERTA [--sandbox] [--app-dir KATALOG]
       targomat-cli allegro translations OFERTA [--sandbox] [--app-dir KATALOG]

Wstawia opis sekcyjny (ten sam, który tworzy targomat-cli allegro) do oferty
o numerze OFERTA na Allegro. Najpierw sprawdza opis zasadami Allegro (gdy nie
przechodzi, nic nie wysyła), potem wgrywa na serwer Allegro każde zdjęcie
opisu, którego tam jeszcze nie ma (adresy http(s):// przez Allegro, pliki
lokalne, podane pełną ścieżką albo jako file://, jako dane), i zapamiętuje,
który adres stał się którym adresem Allegro, więc zdjęcie jest wgrywane raz.
Zdjęcie z dysku jest najpierw obracane tak, jak pokazywał je telefon,
zmniejszane do 2560 px na dłuższym boku i pozbawiane lokalizacji (GPS) i
innych danych; plik na dysku się nie zmienia. Zdjęcie o dłuższym boku
poniżej 500 px, ponad 26 Mpx, ucięte albo niebędące zdjęciem zatrzymuje
wysyłkę (kod 3) przed wgraniem czegokolwiek.
Galeria oferty zostaje: zdjęcia opisu dochodzą na jej koniec. Przed pierwszą
zmianą oferty jej dotychczasowy opis trafia do katalogu programu;
"restore" przywraca go.

Allegro pokazuje ofertę także na allegro.cz (cs-CZ), allegro.sk (sk-SK)
i allegro.hu (hu-HU), tłumacząc opis maszynowo. --translation JĘZYK=PLIK
wysyła po opisie polskim własne tłumaczenie z pliku danych PLIK (ten sam
układ, przetłumaczone teksty); Allegro nie nadpisuje go potem tłumaczeniem
maszynowym. Tłumaczenie przed pierwszą zmianą również trafia do katalogu
programu, a "restore" przywraca i je. --machine-translation JĘZYK oddaje
opis w tym języku z powrotem tłumaczeniu maszynowemu Allegro.
"translations" wypisuje stan tłumaczeń oferty: język, rodzaj (brak,
automatyczne, własne) i pierwsze słowa opisu.

Opcje:
  --sandbox          piaskownica Allegro (konta testowe) zamiast Allegro
  --app-dir KATALOG  katalog programu (domyślnie ten sam, co okna programu)
  --snapshot PLIK    plik z zapisanymi danymi (domyślnie KATALOG/schowek.dk)
  --translation JĘZYK=PLIK
                     własne tłumaczenie opisu (cs-CZ, sk-SK, hu-HU) z pliku
                     danych; można podać kilka
  --machine-translation JĘZYK
                     przywraca tłumaczenie maszynowe opisu w tym języku
  --dry-run          niczego nie wysyła i nie wymaga logowania: wypisuje na
                     standardowe wyjście treść żądania PATCH (a po niej
                     w osobnych wierszach JĘZYK, tabulator i treść żądania
                     każdego tłumaczenia), a na standardowe wyjście błędów
                     zdjęcia do wgrania (z dysku: rozmiar przed i po
                     przygotowaniu)
  --batch PLIK       wiele ofert: w każdym wierszu PLIKU numer oferty, tabulator
                     i plik danych (względna ścieżka liczy się od katalogu
                     PLIKU), a po nich, każde po tabulatorze, tłumaczenia
                     JĘZYK=PLIK. Postęp trafia do PLIK.journal obok PLIKU,
                     osobno dla każdego języka; ponowne uruchomienie po awarii
                     lub Ctrl+C wysyła tylko to, czego jeszcze nie wysłano
  --rate N           najwyżej N ofert na minutę (domyślnie 120, najwyżej 2490:
                     tyle zmian ofert na minutę Allegro pozwala jednemu
                     sprzedawcy)
  --ai-pictures PLIK...
                     te zdjęcia z dysku zostały wygenerowane lub przerobione
                     przez AI: Allegro oznaczy je tak (wymóg unijnego AI Act)
  --help             wyświetla ten opis

Kody wyjścia:
  0  wysłano (w trybie --batch: wszystkie oferty)
  1  pusty nagłówek główny: nic nie wysłano
  2  błędne argumenty albo błąd odczytu lub zapisu pliku
  3  opis przekracza ograniczenia Allegro lub łamie jego zasady (także ponad
     16 zdjęć razem z galerią, zdjęcie z dysku niecałe, mniejsze niż 500 px
     na dłuższym boku albo większe niż 26 Mpx): nic nie wysłano
  5  Allegro odrzuciło opis lub zdjęcie (także gdy po zakończeniu zmiany
     oferta ma błędy): błędy na standardowym wyjściu błędów, po jednym
     w wierszu, z numerem sekcji i polem formularza
  6  brak logowania, logowanie wygasło, błąd połączenia albo odpowiedź
     Allegro, której nie można odczytać (wtedy nic nie wysłano)
Z tłumaczeniami i w trybie --batch kod najgorszego niepowodzenia.
)";

// One flag for the process, reached through a function because a signal handler cannot be handed
// an argument.
CancelFlag& interruption() {
    static CancelFlag flag;
    return flag;
}

// Only marks the wish to stop. The code that waits or sends looks at the flag and returns by its
// normal path, so an offer finished just before is still written to the journal.
extern "C" void onInterrupt(int /*signal*/) {
    interruption().cancel();
}

// Called at the end of connect, so parsing, a dry run and logout keep the system's default: there
// Ctrl+C ends the process at once.
void catchInterrupt() {
    std::signal(SIGINT, onInterrupt);
#ifdef SIGTERM
    std::signal(SIGTERM, onInterrupt);
#endif
}

// One set of options for all verbs. The lists a verb passes to parse decide which of them can be
// given; the others keep the defaults below.
struct Options {
    Environment environment = Environment::Production;
    std::optional<fs::path> appDirectory;
    std::optional<fs::path> snapshot;
    std::optional<fs::path> batch;
    std::optional<std::string> clientId;
    std::string offer;
    // --translation LANGUAGE=FILE, in the order given.
    std::vector<std::pair<std::string, fs::path>> translations;
    std::optional<std::string> machineTranslation;
    int rate = DefaultRate;
    std::set<std::string> aiPictures; // --ai-pictures FILE…
    bool dryRun = false;
    bool forgetApp = false;
};

// A language of Allegro's foreign sites; else the message with the ones there are.
bool knownLanguage(const std::string& language, const std::string& command) {
    if (allegro::rules::foreignSite(language) != nullptr)
        return true;
    std::string known;
    for (const allegro::rules::ForeignSite& site : allegro::rules::ForeignSites)
        known += (known.empty() ? "" : ", ") + std::string(site.language);
    // The message is printed here, so callers just return ExitFailure without adding one of their
    // own.
    argumentError("nieznany język tłumaczenia \"" + language + "\" (Allegro: " + known + ")",
                  command);
    return false;
}

// The verb's options; `args[0]` is "allegro", `args[1]` the verb. OFFER, where the verb takes one,
// is the first argument that is not an option.
std::optional<int> parse(const std::vector<std::string_view>& args, Options& options,
                         std::initializer_list<std::string_view> values,
                         std::initializer_list<std::string_view> flags, std::string_view help,
                         bool takesOffer) {
    // For the hint in error messages: "allegro send" leads the user to the help of that verb, not
    // to the general one.
    const std::string command = "allegro " + std::string(args[1]);
    // Starts at the verb, since parseOptions skips the first element as the command's name. It is
    // a copy, so arguments can be taken out of it below.
    std::vector<std::string_view> rest(args.begin() + 1, args.end());
    // --ai-pictures takes every file up to the next option; they are taken out before the offer
    // is looked for.
    if (std::find(flags.begin(), flags.end(), AiPicturesOption) != flags.end())
        for (std::size_t i = 1; i < rest.size();) {
            // After the erase below, the next argument has moved into place i, so i advances only
            // past other arguments. With send 123 --ai-pictures a.jpg b.jpg --dry-run, i is 2 and
            // end becomes 5, which leaves send 123 --dry-run.
            if (rest[i] != AiPicturesOption) {
                ++i;
                continue;
            }
            std::size_t end = i + 1;
            // Everything up to the next "--" counts as a file, a number too, so the offer has to
            // stand before --ai-pictures or after a later option. The set keeps a path given twice
            // only once.
            while (end < rest.size() && !rest[end].starts_with("--"))
                options.aiPictures.insert(
                    normalPicturePath(utf8FromPath(pathArgument(rest[end++]))));
            if (end == i + 1)
                return argumentError("brak wartości opcji --ai-pictures", command);
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i),
                       rest.begin() + static_cast<std::ptrdiff_t>(end));
        }
    if (takesOffer)
        for (std::size_t i = 1; i < rest.size(); ++i) {
            if (rest[i].starts_with("-"))
                continue;
            // The value of the option before it is not the offer.
            const std::string_view before = rest[i - 1];
            if (std::find(values.begin(), values.end(), before) != values.end())
                continue;
            // Taken out because parseOptions reports any bare argument as unexpected. Only the
            // first is removed, so a second number still ends in that error. In --app-dir DIR 123,
            // DIR is passed over as the value of an option and 123 is the offer.
            options.offer = std::string(rest[i]);
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    const std::optional<int> done = parseOptions(
        rest, values, flags, help,
        [&](std::string_view name, std::optional<std::string_view> value) -> std::optional<int> {
            if (name == "--sandbox")
                options.environment = Environment::Sandbox;
            else if (name == "--dry-run")
                options.dryRun = true;
            else if (name == "--forget-app")
                options.forgetApp = true;
            else if (name == "--app-dir")
                options.appDirectory = pathArgument(*value);
            else if (name == "--snapshot")
                options.snapshot = pathArgument(*value);
            else if (name == "--batch")
                options.batch = pathArgument(*value);
            else if (name == "--client-id")
                options.clientId = std::string(*value);
            else if (name == "--translation") {
                // Split at the first "=", so the file's name may hold others. Without any "=" the
                // language is the whole text, but the check below refuses that before the language
                // is looked up, and it refuses "cs-CZ=" with no file as well.
                const auto equals = value->find('=');
                const std::string language(value->substr(0, equals));
                if (equals == std::string_view::npos || equals + 1 == value->size())
                    return argumentError("--translation: podaj JĘZYK=PLIK, np. cs-CZ=oferta.dk",
                                         command);
                if (!knownLanguage(language, command))
                    return ExitFailure;
                options.translations.emplace_back(language,
                                                  pathArgument(value->substr(equals + 1)));
            } else if (name == "--machine-translation") {
                if (!knownLanguage(std::string(*value), command))
                    return ExitFailure;
                options.machineTranslation = std::string(*value);
            } else if (name == "--rate") {
                // from_chars stops at the first character that is not part of a number, so the end
                // is compared too: "120x" is refused, as is a number too large for int. Zero must
                // not pass, since sendBatch divides by the rate.
                int rate = 0;
                const auto [end, error] =
                    std::from_chars(value->data(), value->data() + value->size(), rate);
                if (error != std::errc() || end != value->data() + value->size() || rate <= 0 ||
                    rate > MaxRate)
                    return argumentError("--rate: podaj liczbę ofert na minutę od 1 do " +
                                             std::to_string(MaxRate) +
                                             " (limit Allegro dla jednego sprzedawcy)",
                                         command);
                options.rate = rate;
            }
            return std::nullopt;
        },
        command);
    if (done)
        return done;
    // Checked after all options are read, because --batch, which makes the offer needless, may
    // stand anywhere on the line.
    if (takesOffer && options.offer.empty() && !options.batch)
        return argumentError("brak numeru oferty", command);
    if (!options.offer.empty() && !isOfferId(options.offer))
        return argumentError("numer oferty \"" + options.offer + "\" nie jest liczbą", command);
    // Each line of a batch names its own offer, data file and translations, so a single value for
    // all of them would contradict the file.
    if (options.batch && (!options.offer.empty() || options.snapshot || options.dryRun ||
                          !options.translations.empty() || options.machineTranslation))
        return argumentError("--batch nie łączy się z numerem oferty, --snapshot, --translation, "
                             "--machine-translation ani --dry-run (tłumaczenia podaje się "
                             "w wierszach PLIKU)",
                             command);
    // Handing a language back to Allegro sends no text of the seller's, so options that choose or
    // preview a text have no meaning beside it.
    if (options.machineTranslation &&
        (options.snapshot || options.dryRun || !options.translations.empty()))
        return argumentError("--machine-translation nie łączy się z --snapshot, --translation "
                             "ani --dry-run",
                             command);
    return std::nullopt;
}

// The run of the application directory, for the files of sending; created when missing.
std::optional<RunState> openRun(const std::optional<fs::path>& appDirectory, const char* argv0) {
    // Unlike loadStartupProject this restores no snapshot: the callers need the directory for its
    // saved files, or, like the batch, restore a snapshot for each line.
    const fs::path executableDirectory = runningExecutableDirectory(argv0);
    const std::optional<fs::path> resolved =
        appDirectory ? appDirectory : resolveAppDirectory(executableDirectory, true);
    if (!resolved) {
        printUtf8("targomat-cli: " +
                  cp1250ToUtf8(appDirectoryUnavailableMessage(executableDirectory)));
        return std::nullopt;
    }
    std::error_code code;
    // A directory given with --app-dir is not created and must exist already. With an error code
    // passed in, is_directory answers false instead of throwing when the path cannot be examined.
    if (!fs::is_directory(*resolved, code)) {
        printUtf8("targomat-cli: nie ma katalogu \"" + utf8FromPath(*resolved) + "\".");
        return std::nullopt;
    }
    RunState run;
    const std::vector<FileError> errors = run.start(*resolved, RunState::MissingFiles::ReadAsEmpty);
    for (const FileError& error : errors)
        printFileError(FileStatus(error));
    if (!errors.empty())
        return std::nullopt;
    return run;
}

// What talks to Allegro for one environment: the run whose files it keeps, the store, the
// account, the session, the client. The run lives on the heap since the store holds on to it.
struct Connection {
    // Later members are built from earlier ones, and destruction runs the other way, so the client
    // goes before the session, and the session before the transport and the account. Keep this
    // order when adding a member.
    std::unique_ptr<RunState> run;
    std::unique_ptr<SecretStore> store;
    std::unique_ptr<Account> account;
    std::unique_ptr<Transport> transport;
    Hosts hosts;
    std::unique_ptr<Session> session;
    std::unique_ptr<ApiClient> client;
};

// Takes an optional so that the result of openRun can be passed straight in; an empty one just
// passes through, its reason already printed.
std::optional<Connection> connect(std::optional<RunState> run, Environment environment) {
    if (!run)
        return std::nullopt;
    Connection connection;
    std::string error;
    const std::optional<Hosts> hosts = hostsOf(environment, error);
    if (!hosts) {
        printUtf8("targomat-cli: " + error);
        return std::nullopt;
    }
    // The run has to reach its final place before openSecretStore is given it, because the store
    // keeps hold of that object.
    connection.run = std::make_unique<RunState>(std::move(*run));
    connection.hosts = *hosts;
    connection.store = openSecretStore(*connection.run);
    connection.account = std::make_unique<Account>(*connection.store, environment);
    connection.transport = makeCurlTransport();
    connection.session =
        std::make_unique<Session>(*connection.transport, connection.hosts, *connection.account);
    connection.client = std::make_unique<ApiClient>(*connection.transport, *connection.session);
    catchInterrupt();
    return connection;
}

// The client secret: the environment variable, else one line of standard input (not echoed on a
// terminal). Never an argument, never printed.
std::optional<std::string> readSecret() {
    // A variable that is set but empty counts as not set, and the secret is then read from
    // standard input.
    if (std::optional<std::string> value = environmentUtf8(SecretVariable);
        value && !value->empty())
        return value;
#ifdef _WIN32
    const bool terminal = _isatty(_fileno(stdin)) != 0;
    // The console echoes what is typed unless its input mode says otherwise.
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD savedMode = 0;
    // GetConsoleMode fails when standard input is not a console; then the mode is neither changed
    // here nor restored below.
    const bool console = terminal && GetConsoleMode(input, &savedMode) != 0;
    if (console)
        SetConsoleMode(input, savedMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
#else
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    termios saved{};
    if (terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios quiet = saved;
        // Only the echo is switched off, so line editing and Ctrl+C still work while the secret is
        // typed.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
#endif
    // The prompt goes to standard error and only for a terminal, so a script that pipes the secret
    // in sees none.
    if (terminal)
        std::fputs("Client Secret: ", stderr);
    std::string line;
    const bool got = static_cast<bool>(std::getline(std::cin, line));
#ifdef _WIN32
    if (console) {
        SetConsoleMode(input, savedMode);
        std::fputs("\n", stderr);
    }
#else
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // The Enter that ended the line was not echoed, so the line break is printed here;
        // otherwise the next message would follow the prompt on the same line.
        std::fputs("\n", stderr);
    }
#endif
    // A secret piped from a file with Windows line ends would keep its "\r" and no longer match
    // the one Allegro issued.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    // A last line without a line end still counts as read; only the end of the input or an empty
    // line gives nullopt.
    if (!got || line.empty())
        return std::nullopt;
    return line;
}

// Settles which application to use, asks Allegro for a code, waits until the user confirms it in
// the browser, and only then stores anything.
int login(const Options& options, const char* argv0) {
    std::optional<Connection> connection =
        connect(openRun(options.appDirectory, argv0), options.environment);
    if (!connection)
        return ExitFailure;
    Application application;
    if (options.clientId) {
        // A new Client ID needs its own secret, so the stored one is not tried with it.
        const std::optional<std::string> secret = readSecret();
        if (!secret)
            return argumentError(std::string("brak Client Secret: podaj go na standardowym "
                                             "wejściu albo w zmiennej ") +
                                     SecretVariable,
                                 "allegro login");
        application = {*options.clientId, *secret};
    } else if (SignInResultOf<Application> stored = connection->account->application();
               stored.ok()) {
        application = std::move(stored.value);
    } else {
        if (stored.status == SignInStatus::Failed) // the store failed; nothing stored is told below
            printUtf8("targomat-cli: " + stored.message);
        return argumentError("brak --client-id i nie zapisano wcześniej aplikacji",
                             "allegro login");
    }

    CancelFlag& cancel = interruption();
    DeviceSignIn signIn(*connection->transport, connection->hosts, application);
    const SignInResultOf<DeviceCode> started = signIn.start(&cancel);
    if (!started.ok()) {
        printUtf8("targomat-cli: " + started.message);
        return ExitNoConnection;
    }
    // The complete address already carries the code in the device sign-in; the code is printed as
    // well, so that the user can compare it with the page or type it in.
    printUtf8("Otwórz w przeglądarce: " + started.value.verificationUriComplete);
    printUtf8("Kod: " + started.value.userCode);
    printUtf8("Czekam na potwierdzenie logowania na stronie Allegro (Ctrl+C przerywa)...");
    SignInResultOf<Tokens> poll;
    while (!poll.ok()) {
        // Waits before each question, since nobody can have confirmed the code the moment it was
        // shown. The interval is asked for anew on every round, so a longer one takes effect at
        // once. A wait cut short by Ctrl+C returns false.
        if (!realWaiter().wait(signIn.interval(), &cancel)) {
            printUtf8("targomat-cli: logowanie przerwane.");
            return ExitNoConnection;
        }
        poll = signIn.poll(&cancel);
        // SlowDown and Pending keep the loop going, the first with a message. Any other status
        // that is not ok, such as a refusal, is final.
        if (poll.status == SignInStatus::SlowDown)
            printUtf8(poll.message);
        else if (poll.status != SignInStatus::Pending && !poll.ok()) {
            printUtf8("targomat-cli: " + poll.message);
            return ExitNoConnection;
        }
    }
    // Saved only once Allegro has accepted the application, so a mistyped Client ID does not push
    // out one that works. The tokens follow only when the application was stored, because they
    // belong to it.
    SignInResult saved = connection->account->saveApplication(application);
    if (saved.ok())
        saved = connection->account->saveTokens(poll.value);
    if (!saved.ok()) {
        printUtf8("targomat-cli: " + saved.message);
        return ExitFailure;
    }
    // The account's name is only for show. The tokens are stored by now, so failing to read or
    // keep the name does not turn the sign-in into a failure.
    if (const ApiResultOf<std::string> me = connection->client->login(&cancel); me.ok()) {
        if (const SignInResult kept = connection->account->saveLogin(me.value); !kept.ok())
            printUtf8("targomat-cli: " + kept.message);
        printUtf8("Zalogowano do Allegro jako " + me.value + ".");
    } else {
        printUtf8("Zalogowano do Allegro (nazwy konta nie udało się odczytać: " + me.message + ")");
    }
    printUtf8(describeStore(connection->store->kind(), connection->store->file()));
    return ExitDone;
}

// Opens the store without a Connection: only what is kept on this computer is forgotten, and no
// session or client is set up for it.
int logout(const Options& options, const char* argv0) {
    std::optional<RunState> run = openRun(options.appDirectory, argv0);
    if (!run)
        return ExitFailure;
    std::unique_ptr<SecretStore> store = openSecretStore(*run);
    Account account(*store, options.environment);
    const SignInResult done =
        options.forgetApp ? account.forgetApplication() : account.forgetTokens();
    if (!done.ok()) {
        printUtf8("targomat-cli: " + done.message);
        return ExitFailure;
    }
    printUtf8(options.forgetApp ? "Wylogowano z Allegro i zapomniano aplikację."
                                : "Wylogowano z Allegro.");
    return ExitDone;
}

void printReport(const SendReport& report) {
    // Both parts go to standard error, so standard output keeps only what a script may want to
    // read.
    for (const std::string& line : report.pictures)
        printUtf8(line);
    for (const std::string& line : report.lines)
        printUtf8(line);
}

// Each translation's form: the main run with the translation's snapshot restored, so that the
// seller's number and the side files are the same. A file that cannot be read stops everything
// before anything is sent.
std::optional<std::vector<std::pair<std::string, RunState>>>
loadTranslations(const RunState& main,
                 const std::vector<std::pair<std::string, fs::path>>& translations) {
    std::vector<std::pair<std::string, RunState>> loaded;
    for (const auto& [language, file] : translations) {
        // A fresh copy of the main run for every language, so nothing from one translation's
        // snapshot carries over into the next.
        RunState run = main;
        if (const SnapshotRestore restored = run.restoreNamedSnapshot(file); !restored.status) {
            printUtf8("targomat-cli: tłumaczenie " + language + ": " +
                      restored.status.messageUtf8());
            return std::nullopt;
        }
        loaded.emplace_back(language, std::move(run));
    }
    return loaded;
}

void printProgress(const Progress& progress) {
    // The last step is not printed, because the caller reports the outcome itself.
    if (progress.step != Progress::Step::Done)
        printUtf8(progress.text);
}

// Loads the form and all translations first, then either prints what would be sent or sends it:
// the description, and after it each language in the order given.
int sendOne(const Options& options, const char* argv0) {
    std::optional<RunState> run =
        loadStartupProject(options.appDirectory, options.snapshot, std::nullopt, argv0);
    if (!run)
        return ExitFailure;
    std::optional<std::vector<std::pair<std::string, RunState>>> translations =
        loadTranslations(*run, options.translations);
    if (!translations)
        return ExitFailure;
    if (options.dryRun) {
        // No client is passed, and this branch returns before connect, which is why a dry run
        // needs no sign-in and leaves the secret store closed.
        Sender sender(*run, nullptr, options.environment);
        sender.pictures().setAiPictures(options.aiPictures);
        const SendReport report =
            sender.send(run->project(), run->generatorSettings(), options.offer, true);
        printReport(report);
        // An outcome other than DryRun means the description did not pass; its lines are printed
        // above and standard output stays empty.
        if (report.outcome != SendOutcome::DryRun)
            return exitStatusOf(report.outcome);
        // Collected here and written in one go at the end, so a translation that fails later
        // leaves no half output behind. The first line is the description's request; after it
        // comes one line per language, such as "cs-CZ", a tab and the request.
        std::string out = report.body + "\n";
        for (const std::string& picture : report.uploads)
            printUtf8("Do wgrania: " + picture);
        for (const auto& [language, translated] : *translations) {
            const SendReport one =
                sender.sendTranslation(translated.project(), translated.generatorSettings(),
                                       options.offer, language, true);
            printReport(one);
            if (one.outcome != SendOutcome::DryRun)
                return exitStatusOf(one.outcome);
            for (const std::string& picture : one.uploads)
                printUtf8(
                    std::string("Do wgrania (").append(language).append("): ").append(picture));
            out += language;
            out += '\t';
            out += one.body;
            out += '\n';
        }
        return writeStdout(out) ? ExitDone : ExitFailure;
    }
    // The run is moved into the connection, so from here on the project must be read through
    // `loaded`, not through `run`.
    std::optional<Connection> connection = connect(std::move(run), options.environment);
    if (!connection)
        return ExitFailure;
    const RunState& loaded = *connection->run;
    Sender sender(loaded, connection->client.get(), options.environment);
    sender.pictures().setAiPictures(options.aiPictures);
    const SendReport report = sender.send(loaded.project(), loaded.generatorSettings(),
                                          options.offer, false, printProgress, &interruption());
    printReport(report);
    // The translations follow the description: never a translation of a description that failed.
    if (report.outcome != SendOutcome::Sent)
        return exitStatusOf(report.outcome);
    printUtf8("Wysłano opis do oferty " + options.offer + ".");
    // Built from the project just sent and from the sender's own pictures, then handed to every
    // translation below. The dry run above passes no shape.
    const DescriptionShape shape = shapeOf(prepare(loaded.project(), loaded.generatorSettings(),
                                                   sender.pictures(), options.environment));
    SendOutcome worst = SendOutcome::Sent;
    for (const auto& [language, translated] : *translations) {
        const SendReport one = sender.sendTranslation(
            translated.project(), translated.generatorSettings(), options.offer, language, false,
            &shape, printProgress, &interruption());
        printReport(one);
        if (one.outcome == SendOutcome::Sent)
            printUtf8("Wysłano tłumaczenie " + language + ".");
        // Strictly greater, so among equally severe failures the first one decides the exit
        // status.
        if (severityOf(one.outcome) > severityOf(worst))
            worst = one.outcome;
        // After Ctrl+C or a lost sign-in the remaining languages would end the same way. After any
        // other failure the next language is still tried, since each stands on its own.
        if (one.outcome == SendOutcome::Cancelled || one.outcome == SendOutcome::SignIn)
            break;
    }
    // Printed even when a translation failed, because the description itself is on the offer by
    // now; the exit status still tells of the failure.
    if (!writeStdout(report.offerPage + "\n"))
        return ExitFailure;
    return exitStatusOf(worst);
}

// Uses openRun, not loadStartupProject, since no text from the saved form is sent and a missing or
// damaged snapshot must not stand in the way.
int machineTranslation(const Options& options, const char* argv0) {
    std::optional<Connection> connection =
        connect(openRun(options.appDirectory, argv0), options.environment);
    if (!connection)
        return ExitFailure;
    Sender sender(*connection->run, connection->client.get(), options.environment);
    const SendReport report =
        sender.machineTranslation(options.offer, *options.machineTranslation, &interruption());
    printReport(report);
    if (report.outcome != SendOutcome::Sent)
        return exitStatusOf(report.outcome);
    printUtf8("Opis oferty " + options.offer + " w języku " + *options.machineTranslation +
              " znów tłumaczy Allegro.");
    return ExitDone;
}

// targomat-cli allegro translations OFFER: a line per foreign site, tab-separated: the language,
// the site, the state of the description's translation and its first words.
int listTranslations(const Options& options, const char* argv0) {
    std::optional<Connection> connection =
        connect(openRun(options.appDirectory, argv0), options.environment);
    if (!connection)
        return ExitFailure;
    const ApiResultOf<std::vector<OfferTranslation>> read =
        connection->client->translations(options.offer, "", &interruption());
    if (!read.ok()) {
        printUtf8("targomat-cli: " + read.message);
        return exitStatusOf(outcomeOf(read));
    }
    const std::vector<OfferTranslation>& found = read.value;
    std::string out;
    // Goes through the known sites, not through the answer, so the output has the same lines in
    // the same order for every offer. A language absent from the answer gets the text for
    // TranslationKind::None and an empty last column.
    for (const allegro::rules::ForeignSite& site : allegro::rules::ForeignSites) {
        const auto translation =
            std::find_if(found.begin(), found.end(),
                         [&](const OfferTranslation& t) { return t.language == site.language; });
        const bool known = translation != found.end();
        out += std::string(site.language) + "\t" + std::string(site.site) + "\t" +
               std::string(
                   translationKindText(known ? translation->description : TranslationKind::None)) +
               "\t" + (known ? firstWords(translation->descriptionJson) : std::string()) + "\n";
    }
    return writeStdout(out) ? ExitDone : ExitFailure;
}

// Puts back what was saved before the first change to the offer.
int restore(const Options& options, const char* argv0) {
    std::optional<Connection> connection =
        connect(openRun(options.appDirectory, argv0), options.environment);
    if (!connection)
        return ExitFailure;
    Sender sender(*connection->run, connection->client.get(), options.environment);
    // Asked before any request, so an offer that was never changed from this directory gets a
    // clear message instead of a failed send.
    if (!sender.hasPrevious(options.offer)) {
        printUtf8("targomat-cli: nie zapisano poprzedniego opisu oferty " + options.offer + ".");
        return ExitFailure;
    }
    const SendReport report = sender.restorePrevious(options.offer, &interruption());
    printReport(report);
    if (report.outcome != SendOutcome::Sent)
        return exitStatusOf(report.outcome);
    printUtf8(std::string(RestoredText) + " " + options.offer + ".");
    return ExitDone;
}

// --- the batch ---------------------------------------------------------------------------------

struct BatchTranslation {
    std::string language;
    std::string field; // "cs-CZ=FILE" as written in the file
    fs::path snapshotPath;
};

// One offer of the batch. The text as written is kept beside the resolved path: the path opens the
// file, the text makes the journal's key.
struct BatchLine {
    std::string offer;
    std::string snapshot; // as written in the file
    fs::path snapshotPath;
    std::vector<BatchTranslation> translations;
};

// The journal's key of the offer's own description; each translation has its own, so that a run
// after a crash sends only the languages not sent yet.
std::string journalKey(const BatchLine& line) {
    // For example "123", a tab and "a.dk". The file's name is taken as written, so spelling it
    // differently in the batch file makes a new key, and the offer is sent again.
    return line.offer + "\t" + line.snapshot;
}
std::string journalKey(const BatchLine& line, const BatchTranslation& translation) {
    // Adds a third field, as in "123", "a.dk" and "cs-CZ=a-cz.dk" joined by tabs, so it cannot
    // equal the key of the description.
    return journalKey(line) + "\t" + translation.field;
}

// The lines of FILE; a bad line is reported with its number and the run stops before sending.
std::optional<std::vector<BatchLine>> readBatch(const fs::path& file) {
    std::string content;
    if (FileStatus read = readWholeFile(file, content, FileKind::AnyFile); !read) {
        printFileError(read);
        return std::nullopt;
    }
    std::vector<BatchLine> lines;
    std::istringstream text(content);
    std::size_t number = 0;
    // Reading goes on after a bad line, so one run reports all of them; the result is refused only
    // at the end.
    bool good = true;
    for (std::string line; std::getline(text, line);) {
        // Counts empty lines and comments too, so the number in a message is the one a text editor
        // shows.
        ++number;
        // getline leaves the "\r" of a Windows line end, which would otherwise become part of the
        // last file's name.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        std::vector<std::string> fields;
        std::istringstream parts(line);
        // Two tabs in a row give an empty field, which is then refused as a missing data file or a
        // bad translation. A single tab at the end of the line adds no field.
        for (std::string field; std::getline(parts, field, '\t');)
            fields.push_back(field);
        const std::string where =
            "targomat-cli: " + utf8FromPath(file) + ", wiersz " + std::to_string(number) + ": ";
        BatchLine entry;
        entry.offer = fields.empty() ? std::string() : fields[0];
        entry.snapshot = fields.size() < 2 ? std::string() : fields[1];
        if (!isOfferId(entry.offer) || entry.snapshot.empty()) {
            printUtf8(where + "oczekiwano NUMER_OFERTY<TAB>PLIK_DANYCH[<TAB>JĘZYK=PLIK]...");
            good = false;
            continue;
        }
        // Relative names start from the batch file's directory, not from the current one: in
        // /x/list.txt the name a.dk means /x/a.dk. So the batch can be run from anywhere.
        const auto resolved = [&file](const std::string& written) {
            const fs::path named = pathArgument(written);
            return named.is_absolute() ? named : file.parent_path() / named;
        };
        entry.snapshotPath = resolved(entry.snapshot);
        for (std::size_t i = 2; i < fields.size(); ++i) {
            const auto equals = fields[i].find('=');
            const std::string language = fields[i].substr(0, equals);
            // The missing "=" is tested first, so the later tests only see a field that has one; a
            // language Allegro has no site for is refused like a missing file name.
            if (equals == std::string::npos || equals + 1 == fields[i].size() ||
                allegro::rules::foreignSite(language) == nullptr) {
                printUtf8(where + "\"" + fields[i] +
                          "\" nie jest tłumaczeniem JĘZYK=PLIK (cs-CZ, sk-SK, hu-HU).");
                good = false;
                continue;
            }
            entry.translations.push_back(
                {language, fields[i], resolved(fields[i].substr(equals + 1))});
        }
        lines.push_back(std::move(entry));
    }
    // One bad line stops the whole batch, before the connection is made and before any offer is
    // changed.
    if (!good)
        return std::nullopt;
    return lines;
}

// The journal beside the batch file: one line per finished offer, appended and flushed to the
// disk before the next offer starts, so a crash loses at most the offer in flight. A line cut by
// the crash (no line end) does not count.
class Journal {
public:
    explicit Journal(fs::path file) : file_(std::move(file)) {}

    std::set<std::string> sent() const {
        std::set<std::string> done;
        std::string content;
        // No journal yet means that this is the first run and nothing counts as sent.
        if (std::error_code code; !fs::exists(file_, code))
            return done;
        if (!readWholeFile(file_, content))
            return done;
        std::istringstream text(content);
        // getline meets the end of the text inside a line only when that line has no line end;
        // after a complete last line the next call simply fails and the loop ends.
        for (std::string line; std::getline(text, line);) {
            if (text.eof())
                break; // no line end: cut short
            // OFFER \t SNAPSHOT \t status
            const auto last = line.rfind('\t');
            // The status follows the last tab and the key is all before it, so the same cut works
            // for two fields and for three: "123", "a.dk", "wysłano" gives back the first two.
            // Lines with "błąd" are passed over, so failed offers are tried again.
            if (last != std::string::npos && line.substr(last + 1) == "wysłano")
                done.insert(line.substr(0, last));
        }
        return done;
    }

    // Through the safe writer: in a shared folder another user's link at the journal's name is
    // refused, so the batch cannot be made to write into a file of that user's choosing.
    FileStatus append(const std::string& line) const {
        return appendToFile(file_, line, FileKind::RegularOnly);
    }

    const fs::path& file() const { return file_; }

private:
    fs::path file_;
};

std::string minutesAndSeconds(std::chrono::seconds left) {
    // 125 seconds give "2:05". Minutes are not split into hours, so 3725 seconds give "62:05".
    const long long total = left.count();
    const long long seconds = total % 60;
    return std::to_string(total / 60) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

// Sends the lines of the batch file one after another, leaving out what the journal marks as sent,
// and writes the result of each description and translation before going on to the next.
int sendBatch(const Options& options, const char* argv0) {
    const fs::path& file = *options.batch;
    // Read before connecting, so a mistake in the file shows up without a sign-in.
    const std::optional<std::vector<BatchLine>> lines = readBatch(file);
    if (!lines)
        return ExitFailure;
    std::optional<Connection> connection =
        connect(openRun(options.appDirectory, argv0), options.environment);
    if (!connection)
        return ExitFailure;
    const RunState& base = *connection->run;
    // Added to the whole name instead of replacing the extension: list.txt gets list.txt.journal,
    // so list.txt and list.csv do not share one.
    Journal journal(fs::path(file).concat(".journal"));
    const std::set<std::string> done = journal.sent();
    CancelFlag& cancel = interruption();
    Sender sender(base, connection->client.get(), options.environment);
    sender.pictures().setAiPictures(options.aiPictures);

    using Clock = std::chrono::steady_clock;
    // The time between two starts: the default of 120 a minute gives 0.5 s, so the third offer's
    // slot is 1 s after the beginning.
    const auto spacing = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(60.0 / options.rate));
    const std::size_t total = lines->size();
    std::size_t finished = 0;
    std::size_t skipped = 0;
    std::size_t sentNow = 0;
    std::size_t failures = 0;
    // The exit status to return; the severity beside it decides which failure wins, because exit
    // statuses are not themselves ranked by how bad they are.
    int worst = 0;
    int worstSeverity = 0;
    const auto started = Clock::now();
    // Counts only lines with something left to send, so lines already done use up no slot and do
    // not shorten the average time per offer.
    std::size_t attempted = 0;
    bool signInLost = false;
    std::size_t translationsSent = 0;
    // A failure's lines, its place in the exit status; false once the sign-in is lost, since
    // every further offer would fail the same way, each asking Allegro for new tokens: the batch
    // stops there and the next run goes on from that offer.
    const auto count = [&](const std::string& what, const SendReport& report) {
        if (report.outcome == SendOutcome::Sent)
            return true;
        for (const std::string& text : report.lines)
            printUtf8(std::string(what).append(": ").append(text));
        // Takes over the exit status whatever failed before, and is not added to the failures: the
        // offer was not judged, only put off until the next run.
        if (report.outcome == SendOutcome::SignIn) {
            worst = exitStatusOf(report.outcome);
            signInLost = true;
            return false;
        }
        ++failures;
        if (severityOf(report.outcome) > worstSeverity) {
            worstSeverity = severityOf(report.outcome);
            worst = exitStatusOf(report.outcome);
        }
        return true;
    };
    // Failures are written too, for whoever reads the journal, but Journal::sent accepts only the
    // word for success. A false result has to stop the batch, since an unrecorded success would be
    // sent again.
    const auto record = [&journal](const std::string& key, const SendReport& report) {
        const bool ok = report.outcome == SendOutcome::Sent;
        const FileStatus appended = journal.append(
            key + "\t" +
            (ok ? std::string("wysłano") : "błąd " + std::to_string(exitStatusOf(report.outcome))) +
            "\n");
        if (!appended) {
            printUtf8("targomat-cli: " + appended.messageUtf8());
            printUtf8("targomat-cli: nie można dopisać do " + utf8FromPath(journal.file()) +
                      "; przerwano, żeby nie wysłać ofert dwa razy.");
        }
        return appended.ok();
    };
    for (const BatchLine& line : *lines) {
        if (cancel.cancelled() || signInLost)
            break;
        // Counts skipped lines as well, so that [finished/total] matches the place in the file.
        ++finished;
        const bool mainDone = done.contains(journalKey(line));
        std::vector<const BatchTranslation*> pending;
        for (const BatchTranslation& translation : line.translations)
            if (!done.contains(journalKey(line, translation)))
                pending.push_back(&translation);
        // Skipped only when the description and every translation are done; a line with one
        // language left goes on and sends just that.
        if (mainDone && pending.empty()) {
            ++skipped;
            continue;
        }
        // Never more than N offers a minute: each start waits for its slot.
        const auto slot = started + spacing * static_cast<long>(attempted);
        // A slot already in the past needs no wait. A wait that returns false was cut short by
        // Ctrl+C and ends the batch before this offer is touched.
        if (Clock::now() < slot &&
            !realWaiter().wait(
                std::chrono::duration_cast<std::chrono::milliseconds>(slot - Clock::now()),
                &cancel))
            break;
        ++attempted;

        const std::string what = "oferta " + line.offer;
        SendReport report;
        // Each line starts from a copy of the base run, so nothing from the snapshot before it
        // stays in the form.
        RunState run = base;
        if (const SnapshotRestore restored = run.restoreNamedSnapshot(line.snapshotPath);
            !restored.status) {
            // An unreadable data file fails this line only: it is counted, journalled and tried
            // again in the next run, while the batch goes on.
            report.outcome = SendOutcome::FileFailure;
            report.lines.push_back(restored.status.messageUtf8());
        } else if (mainDone) {
            // The description went out in an earlier run and is not sent again. The report is set
            // to Sent so that the pending translations below still get their turn; the snapshot is
            // restored even so, because their shape is worked out from it.
            report.outcome = SendOutcome::Sent;
        } else {
            report =
                sender.send(run.project(), run.generatorSettings(), line.offer, false, {}, &cancel);
        }
        // Leaves without a journal entry, so the next run takes this offer up again.
        if (report.outcome == SendOutcome::Cancelled)
            break;
        // Comes before the journal, so a lost sign-in is not written down as a failure of this
        // offer.
        if (!count(what, report))
            break;
        // A description sent earlier already has its line in the journal and is neither written
        // nor counted a second time.
        if (!mainDone) {
            if (!record(journalKey(line), report))
                return ExitFailure;
            if (report.outcome == SendOutcome::Sent)
                ++sentNow;
        }
        // The translations follow their description, each journalled on its own.
        bool ok = report.outcome == SendOutcome::Sent;
        if (ok && !pending.empty()) {
            // Worked out only when a translation is waiting, from the form just restored, whether
            // the description was sent now or in an earlier run.
            const DescriptionShape shape = shapeOf(prepare(run.project(), run.generatorSettings(),
                                                           sender.pictures(), options.environment));
            for (const BatchTranslation* translation : pending) {
                SendReport one;
                RunState translated = base;
                if (const SnapshotRestore restored =
                        translated.restoreNamedSnapshot(translation->snapshotPath);
                    !restored.status) {
                    one.outcome = SendOutcome::FileFailure;
                    one.lines.push_back("tłumaczenie " + translation->language + ": " +
                                        restored.status.messageUtf8());
                } else {
                    one = sender.sendTranslation(translated.project(),
                                                 translated.generatorSettings(), line.offer,
                                                 translation->language, false, &shape, {}, &cancel);
                }
                // Leaves only the loop over the languages; the check after it ends the batch.
                if (one.outcome == SendOutcome::Cancelled)
                    break;
                if (!count(what, one))
                    break;
                if (!record(journalKey(line, *translation), one))
                    return ExitFailure;
                if (one.outcome == SendOutcome::Sent)
                    ++translationsSent;
                else
                    ok = false;
            }
        }
        // Also reached after a break among the translations, and left before the progress line,
        // which would otherwise report an offer that was not finished.
        if (cancel.cancelled() || signInLost)
            break;
        const auto elapsed = Clock::now() - started;
        const std::size_t remaining = total - finished;
        // The average so far, but never less than the spacing that the rate demands. With 10
        // offers tried in 20 s and 30 lines left, 2 s each gives "1:00". `attempted` is at least 1
        // here, as it was raised above. Lines that will be skipped count as work, so the estimate
        // may run high.
        const auto perOffer =
            std::max<Clock::duration>(elapsed / static_cast<long>(attempted), spacing);
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(
            perOffer * static_cast<long>(remaining));
        printUtf8("[" + std::to_string(finished) + "/" + std::to_string(total) + "] " + what +
                  ": " + (ok ? "wysłano" : "niepowodzenie") + " · niepowodzenia: " +
                  std::to_string(failures) + " · pozostało ok. " + minutesAndSeconds(left));
    }
    const bool interrupted = cancel.cancelled();
    printUtf8("Wysłano: " + std::to_string(sentNow) +
              (translationsSent > 0 ? " (i tłumaczeń: " + std::to_string(translationsSent) + ")"
                                    : std::string()) +
              ", już wysłane wcześniej: " + std::to_string(skipped) +
              ", niepowodzenia: " + std::to_string(failures) +
              (interrupted || signInLost ? "; przerwano (ponowne uruchomienie dokończy)." : "."));
    // Stopping by Ctrl+C with no failure still gives a status other than success, so a script can
    // tell that the batch is unfinished. A lost sign-in has set its own status already.
    if (interrupted && worst == 0)
        return ExitNoConnection;
    return worst;
}

// The network module (libcurl, the secret store, the address parser every picture's host is read
// with), loaded before any command does its work; its help needs none.
bool networkReady() {
    // An empty text means that the module loaded; otherwise it holds the reason, printed here, so
    // callers only return ExitFailure.
    const std::string& problem = netModuleProblem();
    if (!problem.empty())
        printUtf8("targomat-cli: " + problem);
    return problem.empty();
}

} // namespace

// Expects the verb in args[1], so the caller must have checked that it is there. Any verb not
// named below is handled as "send".
int runAllegroApi(const std::vector<std::string_view>& args, const char* argv0) {
    Options options;
    const std::string_view verb = args[1];
    if (verb == "login") {
        // Options are parsed before networkReady in every branch, so --help and argument errors
        // work on a system without the network libraries.
        if (const auto done =
                parse(args, options, {"--client-id", "--app-dir"}, {"--sandbox"}, LoginHelp, false))
            return *done;
        return networkReady() ? login(options, argv0) : ExitFailure;
    }
    if (verb == "logout") {
        if (const auto done = parse(args, options, {"--app-dir"}, {"--sandbox", "--forget-app"},
                                    LogoutHelp, false))
            return *done;
        return networkReady() ? logout(options, argv0) : ExitFailure;
    }
    if (verb == "translations") {
        if (const auto done = parse(args, options, {"--app-dir"}, {"--sandbox"}, SendHelp, true))
            return *done;
        return networkReady() ? listTranslations(options, argv0) : ExitFailure;
    }
    if (verb == "restore") {
        if (const auto done = parse(args, options, {"--app-dir"}, {"--sandbox"}, SendHelp, true))
            return *done;
        return networkReady() ? restore(options, argv0) : ExitFailure;
    }
    if (const auto done = parse(args, options,
                                {"--app-dir", "--snapshot", "--batch", "--rate", "--translation",
                                 "--machine-translation"},
                                {"--sandbox", "--dry-run", AiPicturesOption}, SendHelp, true))
        return *done;
    if (!networkReady())
        return ExitFailure;
    // parse has refused --batch together with --machine-translation, so at most one of these two
    // applies and their order does not matter.
    if (options.batch)
        return sendBatch(options, argv0);
    if (options.machineTranslation)
        return machineTranslation(options, argv0);
    return sendOne(options, argv0);
}

} // namespace targomat::cli
