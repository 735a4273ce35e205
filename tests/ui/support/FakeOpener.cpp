// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/FakeOpener.h"

#include <QFile>

namespace targomat::testing {

// Writes a shell script named xdg-open to a temporary folder and puts that folder first on PATH.
// The script appends its first argument to a log, which opened() reads back line by line.
FakeOpener::FakeOpener(int exitCode) : path_(qgetenv("PATH")) {
    QFile script(directory_.filePath(QStringLiteral("xdg-open")));
    if (script.open(QIODevice::WriteOnly)) {
        const QString log = directory_.filePath(QStringLiteral("opened.log"));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nexit %2\n")
                         .arg(log)
                         .arg(exitCode)
                         .toUtf8());
        script.close();
        // Without the execute permission the PATH search would pass over the script.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", directory_.path().toUtf8() + ':' + path_);
}

FakeOpener::~FakeOpener() {
    qputenv("PATH", path_);
}

QStringList FakeOpener::opened() const {
    QFile log(directory_.filePath(QStringLiteral("opened.log")));
    // The log does not exist until the first call.
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace targomat::testing
