// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "allegroapi/Environment.h"
#include "allegroapi/SignIn.h"
#include "ui/common/Worker.h"

#include <QDialog>
#include <QTimer>

#include <memory>

namespace Ui {
class AllegroAccountDialog;
}

namespace targomat {

class AllegroConnection;

// "Konto Allegro": the seller's registered application (client ID and secret) for one of the two
// environments, and the sign-in with the device flow. "Zaloguj" asks Allegro for a code, shows it,
// opens the confirmation page in the browser and asks every few seconds (at the interval Allegro
// gives) whether the seller has confirmed it; every request runs off the window's thread, so the
// window keeps answering.
class AllegroAccountDialog : public QDialog {
    Q_OBJECT

public:
    AllegroAccountDialog(AllegroConnection& connection, QWidget* parent = nullptr);
    ~AllegroAccountDialog() override;

    // Shows the stored state of the chosen environment and runs the dialog.
    void run();

    // Commands, also reachable through the buttons.
    void signIn();
    void stopSignIn();
    void signOut();
    void forgetApplication();

    bool signingIn() const { return flow_ != nullptr; }
    QString statusText() const;

    void reject() override;

private:
    struct Flow;

    void reload();
    void environmentChosen(int index);
    void showStored();
    void showHelp();
    void showStatus(const QString& text);
    void setSigningIn(bool signingIn);
    // One step of the flow, each on a worker thread.
    void started(const allegroapi::SignInResultOf<allegroapi::DeviceCode>& started);
    void poll();
    void polled(const allegroapi::SignInResultOf<allegroapi::Tokens>& poll);
    void signedIn(const std::string& login, std::string failure);
    void endFlow(const QString& text);
    // A step that threw ends the sign-in with the reason in the window.
    Worker::Failed flowFailed();
    void openLink(const QString& link);
    // "Wyloguj" and "Usuń aplikację": what the account forgets, and the line that says so.
    void forget(allegroapi::SignInResult (allegroapi::Account::*forgetting)(), const QString& done);

    std::unique_ptr<Ui::AllegroAccountDialog> ui_;
    AllegroConnection& connection_;
    std::unique_ptr<Flow> flow_;
    QTimer pollTimer_;
    bool secretStored_ = false;
    // Last: its thread uses the flow, so it ends before the flow goes.
    Worker worker_;
};

} // namespace targomat
