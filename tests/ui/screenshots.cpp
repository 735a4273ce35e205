// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the pictures of the software-centre entry (AppStream): the main form holding a sample
// offer, and the Allegro sections window made from it. Run by scripts/screenshots on a real X
// display (Xvfb), so the pictures show the desktop's style and fonts.
//
//   targomat_screenshots OUTPUT-FOLDER SNAPSHOT

#include "support/DialogDriver.h"
#include "support/ScriptedInteraction.h"
#include "ui/app/DesignerApp.h"
#include "ui/form/DesignerDialog.h"
#include "ui/marketplace/AllegroDescriptionDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace targomat;

namespace {

bool save(QWidget* window, const QString& file) {
    QTest::qWait(200); // the window manager-less display paints on the next passes
    if (!window->grab().save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    DesignerApp designer(application); // the program's style, palette and Polish Qt texts
    if (argc != 3) {
        std::fprintf(stderr, "usage: targomat_screenshots OUTPUT-FOLDER SNAPSHOT\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir appDirectory;
    if (!QDir().mkpath(output) ||
        !QFile::copy(QString::fromLocal8Bit(argv[2]), appDirectory.filePath("schowek.dk")))
        return 2;

    testing::ScriptedInteraction messages;
    testing::InteractionScope scope(&messages);
    DesignerDialog form(std::filesystem::path(appDirectory.path().toStdU16String()));
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.findChild<QAbstractButton*>(QStringLiteral("restoreSnapshotButton"))->click();
    if (!save(&form, output + QStringLiteral("/main-window.png")))
        return 1;

    bool saved = false;
    testing::DialogDriver driver(10000);
    driver.onShown<AllegroDescriptionDialog>([&](AllegroDescriptionDialog* dialog) {
        saved = QTest::qWaitForWindowExposed(dialog) &&
                save(dialog, output + QStringLiteral("/allegro-window.png"));
        dialog->reject();
    });
    form.showAllegroDescription();
    for (const auto& message : messages.messages)
        std::fprintf(stderr, "message: %s\n", qPrintable(message.text));
    return saved && driver.finished() ? 0 : 1;
}
