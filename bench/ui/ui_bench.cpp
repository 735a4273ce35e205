// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the main form, offscreen, each printed with its baseline and the ratio:
//  - start-up to the form shown, against a bare QDialog holding as many widgets of the same kinds;
//  - one "nowa linijka" command with a 1 MB description, against one QPlainTextEdit::setPlainText
//    of that text;
//  - peak memory with a 10 MB description (restored, one command, one page generated).

#include "model/AuctionProject.h"
#include "storage/AppFiles.h"
#include "storage/ProjectFiles.h"
#include "ui/common/QtText.h"
#include "ui/dialogs/ColorPaletteDialog.h"
#include "ui/dialogs/ImageDialog.h"
#include "ui/dialogs/KeywordsDialog.h"
#include "ui/dialogs/LinkDialog.h"
#include "ui/dialogs/ObjectAddressesDialog.h"
#include "ui/dialogs/RightClickTextDialog.h"
#include "ui/dialogs/SellerIdDialog.h"
#include "ui/dialogs/TextEditorDialog.h"
#include "ui/form/DesignerDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSvgRenderer>
#include <QTextEdit>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The main form's own control of that name (its side dialogs have controls of the same names).
template <class Control> Control* formControl(QWidget& form, const char* name) {
    for (auto* widget : form.findChildren<Control*>(QString::fromLatin1(name)))
        if (widget->window() == &form)
            return widget;
    std::fprintf(stderr, "the form has no control %s\n", name);
    std::exit(1);
}

double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Shows the dialog and lets Qt deliver everything that showing queued (layout, expose, paint).
void showAndSettle(QDialog& dialog) {
    dialog.show();
    do
        QApplication::processEvents();
    while (dialog.windowHandle() == nullptr || !dialog.windowHandle()->isExposed());
    QApplication::processEvents();
}

void settle() {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Context switches of the whole process so far (Qt's raster engine hands long fills to its
// thread pool, and each hand-off is a switch).
long contextSwitches() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kB on Linux
}

void report(const char* figure, double figureSeconds, const char* baseline, double baselineSeconds,
            double goal) {
    const double ratio = figureSeconds / baselineSeconds;
    std::printf("%-40s %10.2f ms\n%-40s %10.2f ms\n%-40s %10.2f    (goal <= %.1f: %s)\n\n", figure,
                figureSeconds * 1e3, baseline, baselineSeconds * 1e3, "ratio", ratio, goal,
                ratio <= goal ? "met" : "MISSED");
}

// The kinds of control the form is made of, most specific first; anything else counts as a
// plain widget (frames, containers).
enum class Kind { Combo, Line, Plain, Rich, Check, Radio, Push, Tool, Label, Group, Widget };

Kind kindOf(QWidget* w) {
    if (qobject_cast<QComboBox*>(w))
        return Kind::Combo;
    if (qobject_cast<QLineEdit*>(w))
        return Kind::Line;
    if (qobject_cast<QPlainTextEdit*>(w))
        return Kind::Plain;
    if (qobject_cast<QTextEdit*>(w))
        return Kind::Rich;
    if (qobject_cast<QCheckBox*>(w))
        return Kind::Check;
    if (qobject_cast<QRadioButton*>(w))
        return Kind::Radio;
    if (qobject_cast<QPushButton*>(w))
        return Kind::Push;
    if (qobject_cast<QToolButton*>(w))
        return Kind::Tool;
    if (qobject_cast<QLabel*>(w))
        return Kind::Label;
    if (qobject_cast<QGroupBox*>(w))
        return Kind::Group;
    return Kind::Widget;
}

// The widgets of the form itself (not of its side dialogs), leaving out the parts that a control
// makes for itself (a text box's viewport, a list's popup), since the baseline's controls make
// those too.
std::map<Kind, int> formWidgets(QDialog& form) {
    std::map<Kind, int> counts;
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (w->window() != &form || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        bool inside = false;
        for (QWidget* p = w->parentWidget(); p != nullptr && p != &form; p = p->parentWidget())
            if (kindOf(p) != Kind::Widget && kindOf(p) != Kind::Group)
                inside = true;
        if (!inside)
            ++counts[kindOf(w)];
    }
    return counts;
}

QWidget* makeWidget(Kind kind) {
    switch (kind) {
    case Kind::Combo: {
        auto* combo = new QComboBox;
        combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
        return combo;
    }
    case Kind::Line:
        return new QLineEdit(QStringLiteral("text"));
    case Kind::Plain:
        return new QPlainTextEdit(QStringLiteral("text"));
    case Kind::Rich:
        return new QTextEdit(QStringLiteral("text"));
    case Kind::Check:
        return new QCheckBox(QStringLiteral("check"));
    case Kind::Radio:
        return new QRadioButton(QStringLiteral("radio"));
    case Kind::Push:
        return new QPushButton(QStringLiteral("button"));
    case Kind::Tool:
        return new QToolButton;
    case Kind::Label:
        return new QLabel(QStringLiteral("label"));
    case Kind::Group:
        return new QGroupBox(QStringLiteral("group"));
    case Kind::Widget:
        return new QWidget;
    }
    return new QWidget;
}

// A bare dialog with the same widgets in a grid.
void buildBaseline(QDialog& dialog, const std::map<Kind, int>& counts) {
    auto* grid = new QGridLayout(&dialog);
    int n = 0;
    for (const auto& [kind, count] : counts)
        for (int i = 0; i < count; ++i, ++n)
            grid->addWidget(makeWidget(kind), n / 8, n % 8);
}

// Median time of `work` over `rounds` runs, deferred deletions settled after each.
double timeIt(int rounds, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const Clock::time_point start = Clock::now();
        work();
        times.push_back(seconds(start));
        settle();
    }
    return median(times);
}

double showTime(int rounds, const std::filesystem::path& dir) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        {
            targomat::DesignerDialog form(dir);
            const Clock::time_point start = Clock::now();
            showAndSettle(form);
            times.push_back(seconds(start));
        }
        settle();
    }
    return median(times);
}

template <typename Dialog> double constructionTime(int rounds) {
    return timeIt(rounds, [] { Dialog dialog; });
}

// Parses and draws every SVG picture of the program once, at its own size: the work that the
// pictures add to a start-up, since nothing of them is kept from one form to the next.
double picturesTime(int rounds) {
    QStringList files;
    for (QDirIterator it(QStringLiteral(":/"), {QStringLiteral("*.svg")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        files << it.next();
    return timeIt(rounds, [&] {
        for (const QString& file : files) {
            QSvgRenderer picture(file);
            QImage image(picture.defaultSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            picture.render(&painter);
        }
    });
}

// Where the start-up time goes: the parts that the bare dialog does not have.
void startupBreakdown(int rounds, const std::filesystem::path& dir) {
    using namespace targomat;
    const std::pair<const char*, double> parts[] = {
        {"construct main form (not shown)", timeIt(rounds, [&] { DesignerDialog form(dir); })},
        {"show and first paint of a constructed form", showTime(rounds, dir)},
        {"  SVG pictures, parsed and drawn once each", picturesTime(rounds)},
        {"  RightClickTextDialog (made at start-up)",
         constructionTime<RightClickTextDialog>(rounds)},
        {"  ObjectAddressesDialog (made at start-up)",
         constructionTime<ObjectAddressesDialog>(rounds)},
        {"made on first use, not at start-up:", 0.0},
        {"  TextEditorDialog", constructionTime<TextEditorDialog>(rounds)},
        {"  ColorPaletteDialog (swatches: first opening)",
         constructionTime<ColorPaletteDialog>(rounds)},
        {"  KeywordsDialog", constructionTime<KeywordsDialog>(rounds)},
        {"  ImageDialog", constructionTime<ImageDialog>(rounds)},
        {"  LinkDialog", constructionTime<LinkDialog>(rounds)},
        {"  SellerIdDialog", constructionTime<SellerIdDialog>(rounds)},
    };
    std::printf("start-up breakdown (medians):\n");
    for (const auto& [name, time] : parts) {
        if (time == 0.0)
            std::printf("  %s\n", name);
        else
            std::printf("  %-46s %8.2f ms\n", name, time * 1e3);
    }
    std::printf("\n");
}

std::filesystem::path makeAppDirectory() {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("targomat-ui-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

std::string description(std::size_t bytes) {
    static const std::string line =
        "Stan: <font color=#FF0000>idealny</font>, gwarancja producenta 24 miesi\xB9"
        "ce.<br>\r\n";
    std::string text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes)
        text += line;
    text.resize(bytes);
    return text;
}

// Restores a snapshot holding `text` as the description, through the form's own button.
void loadDescription(targomat::DesignerDialog& form, const std::filesystem::path& dir,
                     const std::string& text) {
    targomat::AuctionProject project = form.project();
    project.description = text;
    if (!targomat::saveSnapshot(dir, project).ok()) {
        std::fprintf(stderr, "cannot write the snapshot\n");
        std::exit(1);
    }
    formControl<QAbstractButton>(form, "restoreSnapshotButton")->click();
    QApplication::processEvents();
}

struct MemoryFigures {
    double steps[4] = {0, 0, 0, 0}; // peak RSS in MB after each step
};

// Runs this program again in a memory mode and reads the peaks it prints.
MemoryFigures runMemoryProcess(const std::string& arguments) {
    MemoryFigures figures;
    // Through the shell of popen, so the path of this program is taken before.
    const std::string command =
        "'" + std::filesystem::read_symlink("/proc/self/exe").string() + "' " + arguments;
    std::FILE* child = ::popen(command.c_str(), "r");
    if (child == nullptr ||
        std::fscanf(child, "%lf %lf %lf %lf", &figures.steps[0], &figures.steps[1],
                    &figures.steps[2], &figures.steps[3]) < 2) {
        std::fprintf(stderr, "the memory run %s failed\n", arguments.c_str());
        std::exit(1);
    }
    ::pclose(child);
    return figures;
}

// The main form: start-up, restore of the snapshot with the 10 MB description that the parent
// process wrote into `dir`, one "nowa linijka", one generated page.
int memoryOfForm(const std::filesystem::path& dir) {
    targomat::DesignerDialog form(dir);
    showAndSettle(form);
    const double started = peakRssMb();
    formControl<QAbstractButton>(form, "restoreSnapshotButton")->click();
    QApplication::processEvents();
    const double restored = peakRssMb();
    formControl<QAbstractButton>(form, "lineBreakButton")->click();
    QApplication::processEvents();
    const double commanded = peakRssMb();
    form.generate();
    QApplication::processEvents();
    std::printf("%f %f %f %f\n", started, restored, commanded, peakRssMb());
    return form.project().description.size() > (10u << 20) ? 0 : 1;
}

// The bare text box shown with the same text.
int memoryOfPlainText() {
    QDialog dialog;
    auto* edit = new QPlainTextEdit(&dialog);
    (new QGridLayout(&dialog))->addWidget(edit);
    showAndSettle(dialog);
    const double started = peakRssMb();
    const QString text = targomat::toQString(description(10 << 20));
    edit->setPlainText(text);
    QApplication::processEvents();
    std::printf("%f %f 0 0\n", started, peakRssMb());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform warns for every dialog that it cannot pass size hints on.
    static const QtMessageHandler defaultHandler = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (!text.contains(QLatin1String("propagateSizeHints")))
                defaultHandler(type, context, text);
        });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string_view mode = argc > 1 ? std::string_view(argv[1]) : std::string_view();
    if (mode == "--memory-form" && argc > 2)
        return memoryOfForm(argv[2]);
    if (mode == "--memory-plain")
        return memoryOfPlainText();
    const std::filesystem::path dir = makeAppDirectory();
    // --startup-only: just the start-up rounds, many of them (for a profiler).
    const bool startupOnly = mode == "--startup-only";
    const int rounds = startupOnly ? 200 : 15;

    // Start-up: one warm-up of each, then alternating rounds.
    std::map<Kind, int> counts;
    {
        targomat::DesignerDialog form(dir);
        showAndSettle(form);
        counts = formWidgets(form);
    }
    int widgetCount = 0;
    for (const auto& entry : counts)
        widgetCount += entry.second;
    {
        QDialog bare;
        buildBaseline(bare, counts);
        showAndSettle(bare);
    }
    settle();
    std::vector<double> formTimes, bareTimes;
    long formSwitches = 0, bareSwitches = 0;
    for (int i = 0; i < rounds; ++i) {
        Clock::time_point start = Clock::now();
        long switches = contextSwitches();
        {
            targomat::DesignerDialog form(dir);
            showAndSettle(form);
            formTimes.push_back(seconds(start));
            formSwitches += contextSwitches() - switches;
        }
        settle();
        start = Clock::now();
        switches = contextSwitches();
        {
            QDialog bare;
            buildBaseline(bare, counts);
            showAndSettle(bare);
            bareTimes.push_back(seconds(start));
            bareSwitches += contextSwitches() - switches;
        }
        settle();
    }
    std::printf("main form: %d widgets of its own (side dialogs not counted)\n\n", widgetCount);
    report("start-up to the form shown", median(formTimes), "bare QDialog, same widgets shown",
           median(bareTimes), 1.5);
    std::printf("context switches per start-up: form %.0f, bare dialog %.0f\n\n",
                static_cast<double>(formSwitches) / rounds,
                static_cast<double>(bareSwitches) / rounds);
    if (startupOnly) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        return 0;
    }
    startupBreakdown(rounds, dir);

    // One "nowa linijka" with a 1 MB description.
    {
        targomat::DesignerDialog form(dir);
        showAndSettle(form);
        const std::string text = description(1 << 20);
        loadDescription(form, dir, text);
        auto* lineBreak = formControl<QAbstractButton>(form, "lineBreakButton");
        std::vector<double> commandTimes, setTextTimes;
        QPlainTextEdit plain;
        plain.resize(formControl<QWidget>(form, "descriptionEdit")->size());
        plain.show();
        QApplication::processEvents();
        const QString qtext = targomat::toQString(text);
        for (int i = 0; i < rounds; ++i) {
            Clock::time_point start = Clock::now();
            lineBreak->click();
            QApplication::processEvents();
            commandTimes.push_back(seconds(start));

            start = Clock::now();
            plain.setPlainText(qtext);
            QApplication::processEvents();
            setTextTimes.push_back(seconds(start));
        }
        if (form.project().description.size() !=
            text.size() + 4 * static_cast<std::size_t>(rounds)) {
            std::fprintf(stderr, "the command did not append its line break\n");
            return 1;
        }
        report("\"nowa linijka\", 1 MB description", median(commandTimes),
               "QPlainTextEdit::setPlainText, 1 MB", median(setTextTimes), 0.2);
    }
    settle();

    // Peak memory with a 10 MB description, each side in a fresh process of its own.
    {
        targomat::AuctionProject project = targomat::startupProject();
        project.description = description(10 << 20);
        if (!targomat::saveSnapshot(dir, project).ok())
            return 1;
    }
    const MemoryFigures form = runMemoryProcess("--memory-form '" + dir.string() + "'");
    const MemoryFigures plain = runMemoryProcess("--memory-plain");
    std::printf("peak memory, 10 MB description (start-up -> restore -> command -> generate):\n"
                "  %.1f -> %.1f -> %.1f -> %.1f MB: %.1f MB above start-up\n",
                form.steps[0], form.steps[1], form.steps[2], form.steps[3],
                form.steps[3] - form.steps[0]);
    std::printf("baseline, QPlainTextEdit shown with setPlainText of the same 10 MB:\n"
                "  %.1f -> %.1f MB: %.1f MB above start-up\n",
                plain.steps[0], plain.steps[1], plain.steps[1] - plain.steps[0]);
    std::printf("ratio %.2f (the form's growth over the bare text box's)\n",
                (form.steps[3] - form.steps[0]) / (plain.steps[1] - plain.steps[0]));

    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
