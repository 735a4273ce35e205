// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "marketplace/EbayPage.h"
#include "model/AuctionProject.h"
#include "storage/FileStatus.h"
#include "storage/RunState.h"
#include "ui/ColorPaletteDialog.h"
#include "ui/FormBinding.h"
#include "ui/ImageDialog.h"
#include "ui/KeywordsDialog.h"
#include "ui/LinkDialog.h"
#include "ui/ObjectAddressesDialog.h"
#include "ui/RightClickTextDialog.h"
#include "ui/SellerIdDialog.h"
#include "ui/TextEditorDialog.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QStatusBar;

namespace Ui {
class DesignerDialog;
}

namespace targomat {

class AllegroConnection;
class AllegroSendDialog;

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
    const std::string& generatedHtml() const { return generatedHtml_; }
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

    // The line at the bottom of the form that confirms the last command.
    QString statusText() const;
    // Sizes the window for a screen whose free area is `area`: the whole form when it fits,
    // otherwise as much as fits, with scroll bars. The first showing fits it to its screen.
    void fitInto(const QSize& area);
    QSize naturalSize() const;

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
    void applySizes(); // pictures and box sizes that follow the font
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
    void saveFile(FileStatus (RunState::*write)(const std::filesystem::path&) const);
    void openFile(FileStatus (RunState::*read)(const std::filesystem::path&));
    // Shows a failed file's "Błąd" box over `parent` and answers whether the file was written.
    bool reported(QWidget* parent, const FileStatus& status);
    void saveSnapshotFile();
    // `fileName` names the restored file on the status line.
    void restoreSnapshotFile(SnapshotRestore (RunState::*restore)(), const char* fileName);
    void saveLastClose();
    void showStatus(const QString& text);
    void editObjectAddresses();
    void editSellerId();
    void showAbout();
    std::optional<std::vector<LeftOut>> copyEbayPage(QWidget* over);
    void focusField(PageField field);
    void disableGalleryBox();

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
    std::string generatedHtml_;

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

    std::vector<FileError> startupErrors_; // shown once the form is on the screen
    QStatusBar* statusLine_ = nullptr;
    bool fitted_ = false; // sized for its screen at the first showing
};

} // namespace targomat
