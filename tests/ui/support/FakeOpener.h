// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

namespace targomat::testing {

// The desktop's opener of the test's own: an "xdg-open" first on PATH for as long as this lives,
// which notes every file it is asked to open and ends with `exitCode`. No test starts a browser.
class FakeOpener {
public:
    explicit FakeOpener(int exitCode = 0);
    ~FakeOpener();
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // The files opened so far, in order.
    QStringList opened() const;

private:
    QTemporaryDir directory_;
    QByteArray path_;
};

} // namespace targomat::testing
