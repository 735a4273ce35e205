// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/allegro/AllegroAccountDialog.h"

#include "ui/allegro/AllegroConnection.h"
#include "ui/common/Interaction.h"
#include "ui/common/QtText.h"

#include "ui_allegroaccountdialog.h"

#include <QDesktopServices>
#include <QUrl>

#include <chrono>
#include <utility>

namespace targomat {
namespace {

using allegroapi::DeviceCode;
using allegroapi::DeviceSignIn;
using allegroapi::Environment;
using allegroapi::SignInResult;
using allegroapi::SignInResultOf;
using allegroapi::SignInStatus;
using allegroapi::Tokens;

// An address is never broken over two lines: the seller copies it or clicks it whole.
QString link(std::string_view address) {
    // Escaped because the address lands in rich text twice, as the href and as the visible words;
    // one arg() call fills both %1 places. An "&" between query parameters becomes "&amp;" and is
    // read back as "&".
    const QString text = utf8ToQString(address).toHtmlEscaped();
    return QStringLiteral("<a href=\"%1\" style=\"white-space:nowrap\">%1</a>").arg(text);
}

// Trimming drops the blanks that easily come along when an ID is pasted.
std::string typed(const QLineEdit* edit) {
    return utf8FromQString(edit->text().trimmed());
}

// QTimer takes its interval as an int of milliseconds: 5 s gives 5000.
int milliseconds(std::chrono::seconds interval) {
    return static_cast<int>(std::chrono::milliseconds(interval).count());
}

} // namespace

// What one sign-in needs between its steps; used by one worker thread at a time.
struct AllegroAccountDialog::Flow {
    // The parameter is empty after the move, so signIn is built on the member, which is
    // initialized before it.
    Flow(std::unique_ptr<allegroapi::Transport> madeTransport, const allegroapi::Hosts& flowHosts,
         allegroapi::Application application)
        : transport(std::move(madeTransport)),
          signIn(*transport, flowHosts, std::move(application)), hosts(flowHosts) {}
    // Must stay declared above signIn: it is then built first and destroyed last, and signIn works
    // over it.
    std::unique_ptr<allegroapi::Transport> transport;
    DeviceSignIn signIn;
    // Kept for the session that asks for the account's name once the tokens have arrived.
    allegroapi::Hosts hosts;
};

AllegroAccountDialog::AllegroAccountDialog(AllegroConnection& connection, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::AllegroAccountDialog>()), connection_(connection),
      worker_(this) {
    ui_->setupUi(this);
    // Each item carries the environment's enum value as its data; reload() and environmentChosen()
    // go by that value, so the order of the items does not matter.
    for (const allegroapi::EnvironmentInfo& info : allegroapi::Environments)
        ui_->environmentCombo->addItem(utf8ToQString(info.caption),
                                       static_cast<int>(info.environment));
    QFont codeFont = ui_->userCodeLabel->font();
    codeFont.setPointSizeF(codeFont.pointSizeF() * 1.8);
    codeFont.setBold(true);
    ui_->userCodeLabel->setFont(codeFont);
    ui_->userCodeLabel->hide();
    ui_->closeButton->setDefault(true);
    // One shot per wait: polled() starts the timer again only after an answer, so two polls never
    // overlap, however slow the network is.
    pollTimer_.setSingleShot(true);

    // The activated signal comes only from the user's own choice, so setCurrentIndex() in reload()
    // does not store the environment again.
    connect(ui_->environmentCombo, &QComboBox::activated, this,
            &AllegroAccountDialog::environmentChosen);
    connect(ui_->signInButton, &QPushButton::clicked, this, &AllegroAccountDialog::signIn);
    connect(ui_->stopSignInButton, &QPushButton::clicked, this, &AllegroAccountDialog::stopSignIn);
    connect(ui_->signOutButton, &QPushButton::clicked, this, &AllegroAccountDialog::signOut);
    connect(ui_->forgetApplicationButton, &QPushButton::clicked, this,
            &AllegroAccountDialog::forgetApplication);
    connect(ui_->closeButton, &QPushButton::clicked, this, &AllegroAccountDialog::reject);
    connect(ui_->helpLabel, &QLabel::linkActivated, this, &AllegroAccountDialog::openLink);
    connect(ui_->statusLabel, &QLabel::linkActivated, this, &AllegroAccountDialog::openLink);
    connect(&pollTimer_, &QTimer::timeout, this, &AllegroAccountDialog::poll);
    reload();
}

AllegroAccountDialog::~AllegroAccountDialog() {
    // The flow's transport must outlive its request.
    worker_.stop();
}

void AllegroAccountDialog::reload() {
    ui_->environmentCombo->setCurrentIndex(
        ui_->environmentCombo->findData(static_cast<int>(connection_.environment())));
    showStored();
    showStatus({});
}

void AllegroAccountDialog::run() {
    reload();
    exec();
}

QString AllegroAccountDialog::statusText() const {
    return ui_->statusLabel->text();
}

void AllegroAccountDialog::showStatus(const QString& text) {
    ui_->statusLabel->setText(text);
}

// The status line is rich text and reports the failure itself, so the address is escaped before it
// goes in.
void AllegroAccountDialog::openLink(const QString& address) {
    if (!QDesktopServices::openUrl(QUrl(address)))
        showStatus(QStringLiteral("Nie udało się otworzyć przeglądarki; otwórz adres sam: %1")
                       .arg(address.toHtmlEscaped()));
}

void AllegroAccountDialog::environmentChosen(int index) {
    const auto environment =
        static_cast<Environment>(ui_->environmentCombo->itemData(index).toInt());
    // The connection switches even when its file cannot be written, so after the error message the
    // window still shows the newly chosen environment.
    showFileError(this, connection_.setEnvironment(environment));
    // Cleared before showStored(), which may put a problem with the stored application into the
    // same line.
    showStatus({});
    showStored();
}

void AllegroAccountDialog::showHelp() {
    const allegroapi::EnvironmentInfo& info =
        allegroapi::environmentInfo(connection_.environment());
    ui_->helpLabel->setText(
        QStringLiteral("1. Zaloguj się kontem sprzedawcy i zarejestruj aplikację typu "
                       "„device” na stronie:<br>%1<br>2. Przepisz tu jej Client ID i Client "
                       "Secret i kliknij „Zaloguj”.")
            .arg(link(info.appsPage)));
}

// Rebuilds the window from what the connection holds for the current environment. Called after
// each change of environment, application or tokens, so no widget has to be updated by hand
// elsewhere.
void AllegroAccountDialog::showStored() {
    showHelp();
    const SignInResultOf<allegroapi::Application> application = connection_.account().application();
    QStringList problems;
    if (application.status == SignInStatus::Failed)
        problems << utf8ToQString(application.message).toHtmlEscaped();
    ui_->clientIdEdit->setText(utf8ToQString(application.value.clientId));
    // The stored secret is never put into the field; only the placeholder tells that there is one.
    // This also removes a secret just typed once signIn() has saved it.
    ui_->clientSecretEdit->clear();
    // signIn() relies on this flag to read an empty secret field as "keep the stored one".
    secretStored_ = application.ok() && !application.value.clientSecret.empty();
    ui_->clientSecretEdit->setPlaceholderText(
        secretStored_ ? QStringLiteral("zapisany; wpisz nowy, aby go zmienić") : QString());
    ui_->forgetApplicationButton->setEnabled(application.ok());

    // Says where the secret is, and so when no store of the desktop runs.
    allegroapi::SecretStore& store = connection_.store();
    ui_->storeLabel->setText(utf8ToQString(allegroapi::describeStore(store.kind(), store.file())));

    const std::string caption = connection_.signedInCaption();
    ui_->accountLabel->setText(
        caption.empty() ? QStringLiteral("Nie zalogowano.")
                        : QStringLiteral("Zalogowano jako: %1").arg(utf8ToQString(caption)));
    ui_->signOutButton->setEnabled(!caption.empty());
    // Signed in, another sign-in would only replace the account: "Wyloguj" comes first.
    ui_->signInButton->setEnabled(caption.empty() && !signingIn());
    if (!problems.isEmpty())
        showStatus(problems.join(QStringLiteral("<br>")));
}

// Locks the inputs while a flow runs, so the environment and application cannot change under it.
// With false it enables every button whatever is stored, which is why endFlow() calls showStored()
// afterwards to disable those that do not apply.
void AllegroAccountDialog::setSigningIn(bool signingIn) {
    ui_->environmentCombo->setEnabled(!signingIn);
    ui_->clientIdEdit->setEnabled(!signingIn);
    ui_->clientSecretEdit->setEnabled(!signingIn);
    ui_->forgetApplicationButton->setEnabled(!signingIn);
    ui_->signInButton->setEnabled(!signingIn);
    ui_->signOutButton->setEnabled(!signingIn);
    ui_->stopSignInButton->setEnabled(signingIn);
    if (!signingIn)
        ui_->userCodeLabel->hide();
}

// Checks the input, saves the application, resolves the hosts and only then creates the flow. Each
// early return happens before flow_ is set, so the window stays usable and there is nothing to
// undo.
void AllegroAccountDialog::signIn() {
    if (signingIn())
        return;
    allegroapi::Application application{typed(ui_->clientIdEdit),
                                        utf8FromQString(ui_->clientSecretEdit->text())};
    allegroapi::Account account = connection_.account();
    // With a stored secret, the seller may leave the field empty and sign in again with the ID
    // alone.
    if (application.clientSecret.empty() && secretStored_)
        if (const auto stored = account.application(); stored.ok())
            application.clientSecret = stored.value.clientSecret;
    if (application.clientId.empty()) {
        showStatus(QStringLiteral("Wpisz Client ID aplikacji."));
        ui_->clientIdEdit->setFocus();
        return;
    }
    if (application.clientSecret.empty()) {
        showStatus(QStringLiteral("Wpisz Client Secret aplikacji."));
        ui_->clientSecretEdit->setFocus();
        return;
    }
    // Saved before the first request, so the application is kept even if the sign-in is later
    // stopped or denied.
    if (const SignInResult saved = account.saveApplication(application); !saved.ok()) {
        showError(this, utf8ToQString(saved.message));
        return;
    }
    showStored();
    std::string error;
    std::optional<allegroapi::Hosts> hosts = allegroapi::hostsOf(connection_.environment(), error);
    if (!hosts) {
        showStatus(utf8ToQString(error).toHtmlEscaped());
        return;
    }
    // From here signingIn() is true, until endFlow() drops the flow.
    flow_ =
        std::make_unique<Flow>(connection_.transport(), std::move(*hosts), std::move(application));
    setSigningIn(true);
    showStatus(QStringLiteral("Łączenie z Allegro…"));
    // The worker gets the flow's plain address and leaves the dialog's members alone. The address
    // holds because endFlow() and the destructor stop the worker before the flow is freed.
    Flow* flow = flow_.get();
    worker_.start<SignInResultOf<DeviceCode>>(
        [flow](const WorkRun& run) { return flow->signIn.start(&run.cancelFlag()); },
        [this](const SignInResultOf<DeviceCode>& result) { started(result); }, flowFailed());
}

// Takes the answer to the code request: a failure ends the flow, a code is shown and the waiting
// begins.
void AllegroAccountDialog::started(const SignInResultOf<DeviceCode>& result) {
    if (!result.ok()) {
        endFlow(utf8ToQString(result.message).toHtmlEscaped());
        return;
    }
    const DeviceCode& code = result.value;
    ui_->userCodeLabel->setText(utf8ToQString(code.userCode));
    ui_->userCodeLabel->show();
    const QString address = utf8ToQString(code.verificationUriComplete);
    QString text = QStringLiteral("Potwierdź kod na stronie Allegro, którą program otworzył w "
                                  "przeglądarce:<br>%1<br>Czekam na potwierdzenie…")
                       .arg(link(code.verificationUriComplete));
    // A browser that does not open only changes the wording. Polling starts all the same, since
    // the seller can open the page by hand or on another device.
    if (!QDesktopServices::openUrl(QUrl(address)))
        text = QStringLiteral("Nie udało się otworzyć przeglądarki. Otwórz tę stronę i potwierdź "
                              "kod:<br>%1<br>Czekam na potwierdzenie…")
                   .arg(link(code.verificationUriComplete));
    showStatus(text);
    // The first poll waits a full interval too, as the seller needs time to confirm the code.
    pollTimer_.start(milliseconds(flow_->signIn.interval()));
}

void AllegroAccountDialog::poll() {
    // A timeout that arrives after the flow has ended finds nothing to ask about.
    if (!flow_)
        return;
    Flow* flow = flow_.get();
    worker_.start<SignInResultOf<Tokens>>(
        [flow](const WorkRun& run) { return flow->signIn.poll(&run.cancelFlag()); },
        [this](const SignInResultOf<Tokens>& result) { polled(result); }, flowFailed());
}

// Sorts the answer into three outcomes: wait and ask again, end the flow with the message, or, on
// Ok, leave the switch to store the tokens and fetch the account's name.
void AllegroAccountDialog::polled(const SignInResultOf<Tokens>& result) {
    const QString message = utf8ToQString(result.message).toHtmlEscaped();
    switch (result.status) {
    case SignInStatus::Pending:
    case SignInStatus::SlowDown:
        showStatus(message);
        // The interval is read anew for each wait, so a change made by the sign-in object counts
        // from the next poll.
        pollTimer_.start(milliseconds(flow_->signIn.interval()));
        return;
    case SignInStatus::Denied:
    case SignInStatus::Expired:
    case SignInStatus::NotSignedIn:
    case SignInStatus::Failed:
    case SignInStatus::Cancelled:
        endFlow(message);
        return;
    case SignInStatus::Ok:
        break;
    }
    // The new tokens are stored before anything uses them.
    if (const SignInResult saved = connection_.account().saveTokens(result.value); !saved.ok()) {
        endFlow(utf8ToQString(saved.message).toHtmlEscaped());
        return;
    }
    // flow_ is still set, so the inputs stay locked and "stop" still works while the name is
    // fetched.
    showStatus(QStringLiteral("Zalogowano. Odczytywanie nazwy konta…"));
    ui_->userCodeLabel->hide();
    // The worker hands back a single value, so the name and the reason for its absence travel
    // together; an empty failure means success.
    struct Who {
        std::string login;
        std::string failure;
    };
    AllegroConnection* connection = &connection_;
    Flow* flow = flow_.get();
    worker_.start<Who>(
        [connection, flow](const WorkRun& run) {
            Who who;
            // Opens no store on this thread: the constructor has already done so through reload()
            // and showStored().
            allegroapi::Account signedIn = connection->account();
            // Session and client live only for this call, but they borrow the flow's transport, so
            // the flow must outlast it.
            allegroapi::Session session(*flow->transport, flow->hosts, signedIn);
            allegroapi::ApiClient client(*flow->transport, session);
            const allegroapi::ApiResultOf<std::string> answer = client.login(&run.cancelFlag());
            who.login = answer.value;
            if (!answer.ok())
                who.failure = answer.message;
            return who;
        },
        [this](const Who& who) { signedIn(who.login, who.failure); }, flowFailed());
}

// The tokens are already stored, so a missing name does not undo the sign-in; it only changes the
// closing line. The failure is taken by value because a failed saveLogin() puts its own message
// there.
void AllegroAccountDialog::signedIn(const std::string& login, std::string failure) {
    if (failure.empty())
        if (const SignInResult kept = connection_.account().saveLogin(login); !kept.ok())
            failure = kept.message;
    endFlow(failure.empty()
                ? QStringLiteral("Zalogowano.")
                : QStringLiteral("Zalogowano, ale nie udało się odczytać nazwy konta: %1")
                      .arg(utf8ToQString(failure).toHtmlEscaped()));
}

// Shared by all three worker steps, so an exception in any of them unlocks the window just as an
// ordinary failure does.
Worker::Failed AllegroAccountDialog::flowFailed() {
    return [this](const WorkFailure& failure) {
        endFlow(failure.text().toHtmlEscaped());
    };
}

// The single way out of a flow, and its order matters: timer and worker stop before the flow they
// use is freed, and the flow is gone before showStored(), which enables "Zaloguj" only when
// signingIn() is false. The closing text comes last, because showStored() may write to the status
// line.
void AllegroAccountDialog::endFlow(const QString& text) {
    pollTimer_.stop();
    worker_.stop();
    flow_.reset();
    setSigningIn(false);
    showStored();
    showStatus(text);
}

// Does nothing without a running flow, so reject() can call it unconditionally.
void AllegroAccountDialog::stopSignIn() {
    if (signingIn())
        endFlow(QStringLiteral("Logowanie przerwane."));
}

void AllegroAccountDialog::signOut() {
    forget(&allegroapi::Account::forgetTokens,
           QStringLiteral("Wylogowano: program zapomniał zalogowanie."));
}

void AllegroAccountDialog::forgetApplication() {
    forget(&allegroapi::Account::forgetApplication,
           QStringLiteral("Usunięto aplikację i zalogowanie w tym środowisku."));
}

// Both commands differ only in the Account method passed in and the closing line. On failure the
// window is left as it was, since the store may still hold the data.
void AllegroAccountDialog::forget(SignInResult (allegroapi::Account::*forgetting)(),
                                  const QString& done) {
    allegroapi::Account account = connection_.account();
    if (const SignInResult forgot = (account.*forgetting)(); !forgot.ok()) {
        showError(this, utf8ToQString(forgot.message));
        return;
    }
    showStored();
    showStatus(done);
}

// The close button and Esc both end here, so a running sign-in is stopped before the dialog
// closes.
void AllegroAccountDialog::reject() {
    stopSignIn();
    QDialog::reject();
}

} // namespace targomat
