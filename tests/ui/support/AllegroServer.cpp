// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/AllegroServer.h"

#include "allegroapi/Environment.h"
#include "allegroapi/Http.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryFile>

#include <chrono>
#include <memory>

namespace targomat::testing {

// Writes the configuration, with the application's credentials added, to a temporary JSON file,
// runs the Python server on it and learns the port from the first line of its output. The
// environment variables for the three hosts then point at that port. base_ is set only once the
// port is known, so running() stays false when an earlier step fails. The destructor stops the
// process, restores the host variables and removes the file.
AllegroServer::AllegroServer(QJsonObject config) {
    config.insert(QStringLiteral("clientId"), clientId());
    config.insert(QStringLiteral("clientSecret"), clientSecret());
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/allegro-server-XXXXXX.json"));
    // The server opens the file by name, so it must outlive this constructor; the destructor
    // removes it.
    file.setAutoRemove(false);
    if (!file.open())
        return;
    file.write(QJsonDocument(config).toJson());
    configFile_ = file.fileName();
    file.close();
    // Only stderr goes to the test's own output; stdout stays readable here for the port line.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("python3"),
                   {QStringLiteral(TARGOMAT_TEST_SERVER_SCRIPT), configFile_});
    // The server prints its port once it listens.
    while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
    }
    const QByteArray line = process_.readLine().trimmed();
    if (!line.startsWith("PORT "))
        return;
    // "PORT 40123" loses its first five characters, so base_ ends in ":40123".
    base_ = QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(line.mid(5));
    for (const char* variable :
         {allegroapi::AuthUrlVariable, allegroapi::ApiUrlVariable, allegroapi::UploadUrlVariable}) {
        if (qEnvironmentVariableIsSet(variable))
            savedHosts_.emplace_back(variable, qgetenv(variable));
        qputenv(variable, base_.toLatin1());
    }
    qputenv("TARGOMAT_ALLEGRO_SECRET_STORE", "file");
}

AllegroServer::~AllegroServer() {
    // Without a port there is no address to send the stop request to.
    if (running()) {
        (void)request("POST", "/_test/stop");
        process_.waitForFinished(10000);
    }
    // Also reached by a process that started but never printed its port.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(10000);
    }
    // What the test run set (a closed loopback port) comes back, so nothing later in the
    // process can reach the real hosts.
    for (const char* variable :
         {allegroapi::AuthUrlVariable, allegroapi::ApiUrlVariable, allegroapi::UploadUrlVariable})
        qunsetenv(variable);
    for (const auto& [variable, value] : savedHosts_)
        qputenv(variable, value);
    if (!configFile_.isEmpty())
        QFile::remove(configFile_);
}

QByteArray AllegroServer::request(const char* method, const char* path) const {
    const std::unique_ptr<allegroapi::Transport> transport = allegroapi::makeCurlTransport();
    const allegroapi::HttpResult result = transport->send(
        {method, base_.toStdString() + path, {}, {}, std::chrono::seconds(10)}, nullptr);
    return QByteArray::fromStdString(result.response.body);
}

QJsonObject AllegroServer::state() const {
    // A reply that is not JSON gives an empty object.
    return QJsonDocument::fromJson(request("GET", "/_test/state")).object();
}

} // namespace targomat::testing
