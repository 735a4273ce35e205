// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <utility>
#include <vector>

namespace targomat::testing {

// The loopback stand-in for Allegro that the core's tests use (tests/support/
// allegro_test_server.py), for the window's tests: started with a configuration, on a port the
// system chooses; while it lives, every Allegro host of the program points at it and the secrets
// go to the owner-only file (no desktop store is touched).
class AllegroServer {
public:
    explicit AllegroServer(QJsonObject config);
    ~AllegroServer();
    AllegroServer(const AllegroServer&) = delete;
    AllegroServer& operator=(const AllegroServer&) = delete;

    bool running() const { return !base_.isEmpty(); }
    const QString& base() const { return base_; }
    // Everything the server saw ("violations", "requests", "patches", "devicePolls", …).
    QJsonObject state() const;

    // The application the server knows.
    static QString clientId() { return QStringLiteral("test-client"); }
    static QString clientSecret() { return QStringLiteral("test-secret-value"); }

private:
    QByteArray request(const char* method, const char* path) const;

    QString configFile_;
    QProcess process_;
    QString base_;
    std::vector<std::pair<const char*, QByteArray>> savedHosts_; // the run's own values
};

} // namespace targomat::testing
