// SPDX-License-Identifier: GPL-3.0-or-later

// The live preview's figures: keystroke in the description -> new view drawn (median and 95th
// percentile), the longest time the window's thread is held per keystroke, and the memory of the
// program and its browser engine processes with the preview shown. Run offscreen; as root the
// engine needs its sandbox turned off in this run's own environment (scripts/bench does that).
#include "ui/form/DesignerDialog.h"
#include "ui/preview/PreviewPane.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

using namespace targomat;

namespace {

// Proportional memory (PSS: shared pages counted in part) of this process and every process
// below it (the engine's helpers), in MiB.
double familyMemoryMiB() {
    std::vector<qint64> family{QCoreApplication::applicationPid()};
    double kib = 0;
    for (std::size_t at = 0; at < family.size(); ++at) {
        const QString pid = QString::number(family[at]);
        QFile status(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("Pss:"))
                    kib += line.mid(4).trimmed().split(' ').first().toDouble();
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1] == pid.toLatin1())
                family.push_back(entry.toLongLong());
        }
    }
    return kib / 1024.0;
}

// The same of this process alone.
double ownMemoryMiB() {
    QFile status(QStringLiteral("/proc/self/smaps_rollup"));
    double kib = 0;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Pss:"))
                kib += line.mid(4).trimmed().split(' ').first().toDouble();
    return kib / 1024.0;
}

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5)];
}

// The longest gap between ticks of a 1 ms timer on the window's thread: how long the thread was
// held at once.
class ThreadWatch {
public:
    ThreadWatch() {
        clock_.start();
        ticker_.setInterval(1);
        QObject::connect(&ticker_, &QTimer::timeout, [this] { tick(); });
    }
    qint64 now() const { return clock_.nsecsElapsed(); }
    qint64 begin() {
        longest_ = 0;
        last_ = now();
        ticker_.start();
        return last_;
    }
    void tick() {
        const qint64 at = now();
        longest_ = std::max(longest_, at - last_);
        last_ = at;
    }
    double end() { // in milliseconds
        ticker_.stop();
        return static_cast<double>(longest_) / 1e6;
    }

private:
    QElapsedTimer clock_;
    QTimer ticker_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

QString only; // a case's name holds this, when given (the benchmark's first argument)

void run(const char* name, const QString& description, PreviewView view, bool closedToo = false) {
    if (!QString::fromLatin1(name).contains(only))
        return;
    QTemporaryDir dir;
    DesignerDialog form(std::filesystem::path(dir.path().toStdU16String()));
    form.show();
    auto* header = form.findChild<QLineEdit*>(QStringLiteral("mainHeaderEdit"));
    auto* box = form.findChild<QPlainTextEdit*>(QStringLiteral("descriptionEdit"));
    header->setText(QStringLiteral("Rower górski"));
    box->setPlainText(description);
    const double before = familyMemoryMiB();
    // The baseline: the same keystrokes without the preview, the thread watched as long as a
    // keystroke's round with it takes.
    ThreadWatch watch;
    box->setFocus();
    box->moveCursor(QTextCursor::Start);
    std::vector<double> heldAlone;
    for (int i = 0; i < 20; ++i) {
        watch.begin();
        QTest::keyClick(box, static_cast<char>('a' + i % 26));
        watch.tick();
        QTest::qWait(120);
        heldAlone.push_back(watch.end());
    }
    form.livePreviewAction()->trigger();
    PreviewPane* pane = form.previewPane();
    pane->setCurrentView(view);
    bool drawn = false;
    QObject::connect(pane, &PreviewPane::viewUpdated, [&] { drawn = true; });
    if (!QTest::qWaitFor([&] { return drawn; }, 60'000)) {
        std::printf("%s: the preview was never drawn\n", name);
        return;
    }
    box->setFocus();
    std::vector<double> drawTimes, held;
    for (int i = 0; i < 40; ++i) {
        drawn = false;
        const qint64 start = watch.begin();
        QTest::keyClick(box, static_cast<char>('a' + i % 26));
        watch.tick();
        if (!QTest::qWaitFor([&] { return drawn; }, 60'000))
            break;
        drawTimes.push_back(static_cast<double>(watch.now() - start) / 1e6);
        held.push_back(watch.end());
    }
    if (drawTimes.empty())
        return;
    // A burst: 20 keys 30 ms apart, then the pause; how many times the view was drawn.
    int redraws = 0;
    QObject::connect(pane, &PreviewPane::viewUpdated, [&] { ++redraws; });
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(box, static_cast<char>('a' + i % 26));
        QTest::qWait(30);
    }
    QTest::qWait(1000); // the pause, the drawing and anything late
    std::printf("%-34s drawn median %6.1f ms, 95th %6.1f ms; thread held at most %5.1f ms "
                "(median of the keystrokes' longest %4.1f ms)\n",
                name, percentile(drawTimes, 0.5), percentile(drawTimes, 0.95),
                *std::max_element(held.begin(), held.end()), percentile(held, 0.5));
    std::printf("%-34s without the preview: thread held at most %5.1f ms (median %4.1f ms)\n", "",
                *std::max_element(heldAlone.begin(), heldAlone.end()), percentile(heldAlone, 0.5));
    std::printf("%-34s 20 keys 30 ms apart: drawn %d times (goal <= 3: %s)\n", "", redraws,
                redraws <= 3 ? "met" : "MISSED");
    const double shown = familyMemoryMiB();
    std::printf("%-34s memory (PSS): form alone %.0f MiB, with the preview shown %.0f MiB "
                "(program and engine processes; goal <= 200: %s), of it the program %.0f MiB\n",
                "", before, shown, shown <= 200 ? "met" : "MISSED", ownMemoryMiB());
    if (!closedToo)
        return;
    // Closed for the engine's rest and a little more: its views and processes are let go.
    form.livePreviewAction()->trigger();
    QTest::qWait(static_cast<int>(PreviewPane::EngineRest.count()) + 2000);
    const double closed = familyMemoryMiB();
    std::printf("%-34s closed for %lld s: %.0f MiB, %+.0f MiB beside the form alone (goal "
                "within 10: %s), of it the program %.0f MiB\n",
                "", static_cast<long long>(PreviewPane::EngineRest.count() / 1000), closed,
                closed - before, std::abs(closed - before) <= 10 ? "met" : "MISSED",
                ownMemoryMiB());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache); // as the program does
    QApplication app(argc, argv);
    if (argc > 1)
        only = QString::fromLocal8Bit(argv[1]);
    QString typical;
    while (typical.size() < 3'000)
        typical +=
            QStringLiteral("<p>Sprzedam rower górski w dobrym stanie, <b>rama 19\"</b>.</p>");
    QString large;
    while (large.size() < 40'000)
        large += QStringLiteral("<p>Sprzedam rower górski w dobrym stanie, <b>rama 19\"</b>.</p>");
    // First, in a process that has shown no preview yet, so "form alone" is the form's own.
    run("Strona, typical (3 kB)", typical, PreviewView::Page, true);
    run("Strona, 40 kB description", large, PreviewView::Page);
    run("Allegro, typical (3 kB)", typical, PreviewView::Allegro);
    run("Allegro, 40 kB description", large, PreviewView::Allegro);
    run("eBay, 40 kB description", large, PreviewView::Ebay);
    return 0;
}
