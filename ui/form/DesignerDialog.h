// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "marketplace/EbayPage.h"
#include "model/AuctionProject.h"
#include "storage/FileStatus.h"
#include "storage/RunState.h"
#include "ui/dialogs/ColorPaletteDialog.h"
#include "ui/dialogs/ImageDialog.h"
#include "ui/dialogs/KeywordsDialog.h"
#include "ui/dialogs/LinkDialog.h"
#include "ui/dialogs/ObjectAddressesDialog.h"
#include "ui/dialogs/RightClickTextDialog.h"
#include "ui/dialogs/SellerIdDialog.h"
#include "ui/dialogs/TextEditorDialog.h"
#include "ui/form/FormBinding.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QKeyEvent;
class QLabel;
class QComboBox;
class QMenu;
class QSplitter;
class QStatusBar;

namespace Ui {
class DesignerDialog;
}

namespace targomat {

// Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y: the keys of the form's undo and redo.
bool isUndoKey(const QKeyEvent* key);

class AllegroConnection;
class AllegroSendDialog;
class CommandWorker;
class FormDocument;
class PreviewController;
class PreviewPane;

// The main form "Targomat". It holds the run's state (the project, the application directory, the
// side files' values; every file is written through it), the last generated page and one of each
// side dialog, so every dialog keeps its fields for the run.
// The dialogs that need nothing from the start-up are made on their first use, which keeps them
// out of the start-up time.
// Every command takes the controls into the project, acts, and shows the project again.
class DesignerDialog : public QDialog {
    Q_OBJECT

public:
    explicit DesignerDialog(const std::filesystem::path& appDirectory, QWidget* parent = nullptr);
    ~DesignerDialog() override;

    const AuctionProject& project() const { return run_.project(); }
    const std::filesystem::path& appDirectory() const { return run_.appDirectory(); }
    const std::string& generatedHtml() const { return *generatedHtml_; }
    const GeneratorSettings& generatorSettings() const { return run_.generatorSettings(); }

    // Commands, also reachable through the controls.
    bool generate(); // false when a bad box stopped the take
    void preview();
    void showAllegroDescription();
    // What Allegro and eBay do with the page, in a list; a line's box gets the focus.
    void checkCompliance();
    // "Wyślij do Allegro...": the send window beside the form, and the account it sends with.
    void sendToAllegro();
    void editAllegroAccount();
    AllegroSendDialog* allegroSendDialog() const { return allegroSendDialog_.get(); }

    // The whole form in files of its own ("Plik"); the window title names the current file.
    void newForm();
    void openForm();
    void openFormFile(const std::filesystem::path& file);
    bool saveForm();
    bool saveFormAs();
    // "Nowe tłumaczenie...": a copy of the form in a file of its own beside the offer's file,
    // linked to it with the language of one of Allegro's foreign sites, to be translated.
    void newTranslation();
    // The form's undo history ("Edycja"); a text box's own undo comes first for Ctrl+Z.
    void undoForm();
    void redoForm();
    // Unsaved changes since the form file was last saved or opened (or since the start).
    bool hasUnsavedChanges();
    // The form as a document: its file, its history, its recovery snapshot.
    FormDocument& document() const { return *document_; }
    // Writes the recovery snapshot now if the form changed since it was last written; the write
    // runs off the window's thread. Done on its own at most three seconds after the first change
    // it does not hold.
    void saveRecoverySnapshot();
    // Waits for a recovery snapshot being written; for the close and for tests.
    void finishRecoverySnapshot();
    // The system ends the program (a shutdown, a closed terminal): the form is kept with what
    // the open dialogs hold, and the close that follows asks nothing.
    void keepForSystemClose();

    // The line at the bottom of the form that confirms the last command.
    QString statusText() const;
    // The error shown above it, whole, until it is mended or put away ("Ukryj"); empty when none.
    QString statusError() const;
    // Sizes the window for a screen whose free area is `area`: the whole form when it fits,
    // otherwise as much as fits, with scroll bars. The first showing fits it to its screen.
    void fitInto(const QSize& area);
    QSize naturalSize() const;

    // "Widok → Podgląd na żywo": the preview pane beside the form (below it on a narrow screen),
    // made when it is first shown. The window is sized for a screen whose free area is `area`.
    QAction* livePreviewAction() const { return livePreviewAction_; }
    PreviewPane* previewPane() const;
    QSplitter* previewSplitter() const;
    void fitLivePreviewInto(const QSize& area);

signals:
    // Something the page is made from changed: a bound control (typed, chosen, toggled), or a
    // command that showed the project again or changed the run's settings (object addresses,
    // the seller's number). May come several times for one change; listeners that do real work
    // wait for a pause.
    void formChanged();

public slots:
    // Escape, the close box and the system's close all end here: the form is kept in ostatni.dk
    // first, so nothing typed is lost.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setUpControls();
    void connectCommands();
    void connectAllegroCommands();
    AllegroConnection& allegroConnection();
    // false, with a "Błąd" box, when the network module cannot be loaded.
    bool allegroReady();
    void applySizes(); // pictures and box sizes that follow the font
    void showWholeAccountNumber();
    void compactLayouts(const std::function<int(int)>& dluX, const std::function<int(int)>& dluY);
    void reportStartupErrors();

    bool takeProject();
    void showProject();
    // take, act, show: the shape of most commands.
    bool command(const std::function<void()>& act);

    void schemeChosen(int index);
    void importScheme();
    void customEntryChosen(QComboBox* list, int customEntry);
    void galleryClicked();
    void addLink();
    void addImage();
    void runTextEditor();
    void keywordsClicked();
    void rightClickClicked();
    // `what` names the file's content on the status line.
    void saveFile(FileStatus (RunState::*write)(const std::filesystem::path&) const,
                  const QString& what);
    void openFile(FileStatus (RunState::*read)(const std::filesystem::path&), const QString& what);
    // Shows a failed file's "Błąd" box over `parent` and answers whether the file was written.
    bool reported(QWidget* parent, const FileStatus& status);
    void saveSnapshotFile();
    // `fileName` names the restored file on the status line.
    void restoreSnapshotFile(SnapshotRestore (RunState::*restore)(), const char* fileName);
    // Keeps the form in ostatni.dk for the close; where that fails, offers "Zapisz jako..." and
    // answers whether the window may close.
    bool keptOnClose();
    // Plik and Edycja, made here rather than in the designer form; undo and redo.
    void setUpFileMenu();
    void setUpEditMenu();
    void updateRecentMenu();
    // Saves the form into `file` (the current file afterwards); the form counts as saved.
    bool writeFormFile(const std::filesystem::path& file);
    bool anotherDialogOpen() const;
    // Before a new or opened form replaces one with unsaved changes: "Zapisz", "Nie zapisuj"
    // (the form still goes into the recovery snapshot; the status line's note says so) or
    // "Anuluj" (nothing).
    std::optional<QString> keepUnsavedChanges(const QString& replacing);
    void formReplaced();
    void recoveryStatus(const QString& failure);
    void stepHistory(bool (FormDocument::*step)(), const QString& done, const QString& nothing);
    // What the text editor has collected while it is open, for the recovery snapshot.
    void addOpenEditorText(AuctionProject& form) const;
    // The gallery box and the editor's mark follow the project after an undo or an opened file.
    void syncGallery();
    // A helper that wrote into the description gives it the focus back, the cursor at the end.
    void focusDescription();
    void reportPictureAddresses(QComboBox* list);
    void openPreviewInBrowser(const std::filesystem::path& file);
    void showStatus(const QString& text);
    void showStatusError(const QString& text); // an empty text puts the error away
    void editObjectAddresses();
    void editSellerId();
    void showAbout();
    std::optional<std::vector<LeftOut>> copyEbayPage(QWidget* over);
    void focusField(PageField field);
    void disableGalleryBox();

    // The live preview (DesignerDialogPreview.cpp).
    void setUpLivePreview();
    std::pair<AuctionProject, GeneratorSettings> formCopy();

    TextEditorDialog& textEditorDialog();
    ImageDialog& imageDialog();
    LinkDialog& linkDialog();
    KeywordsDialog& keywordsDialog();
    SellerIdDialog& sellerIdDialog();
    ColorPaletteDialog& colorPaletteDialog();

    std::unique_ptr<Ui::DesignerDialog> ui_;
    std::unique_ptr<FormBinder> binder_;
    RunState run_;
    AuctionProject& project_ = run_.project(); // the commands' shorthand
    // Shared with the clipboard, which keeps the page without a copy of its own.
    std::shared_ptr<const std::string> generatedHtml_ = std::make_shared<const std::string>();

    RightClickTextDialog rightClickTextDialog_;
    ObjectAddressesDialog objectAddressesDialog_;
    // Made on first use (through the functions of the same name) and kept.
    std::unique_ptr<TextEditorDialog> textEditorDialog_;
    std::unique_ptr<ImageDialog> imageDialog_;
    std::unique_ptr<LinkDialog> linkDialog_;
    std::unique_ptr<KeywordsDialog> keywordsDialog_;
    std::unique_ptr<SellerIdDialog> sellerIdDialog_;
    std::unique_ptr<ColorPaletteDialog> colorPaletteDialog_;
    std::unique_ptr<AllegroConnection> allegroConnection_;
    std::unique_ptr<AllegroSendDialog> allegroSendDialog_;

    FormDocument* document_ = nullptr;
    bool closingForSystem_ = false; // kept for the system's close: the close asks nothing
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    bool restoring_ = false;             // an undo or a file is being shown: no step of its own
    int commandDepth_ = 0;               // a command runs between its take and its show
    QMetaObject::Connection focusWatch_; // the application's, so ended before the form goes

    std::vector<FileError> startupErrors_; // shown once the form is on the screen
    QStatusBar* statusLine_ = nullptr;
    QWidget* errorLine_ = nullptr;
    QLabel* errorText_ = nullptr;
    QString recoveryError_;         // the recovery's error on the error line, put away once mended
    CommandWorker* work_ = nullptr; // the Allegro conversion and the check, off this thread
    bool fitted_ = false;           // sized for its screen at the first showing

    QAction* livePreviewAction_ = nullptr;
    PreviewController* livePreview_ = nullptr; // the splitter, the pane and okno.dk
};

} // namespace targomat
