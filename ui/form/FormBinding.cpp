// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/form/FormBinding.h"

#include "ui/common/Interaction.h"
#include "ui/common/QtText.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace targomat {
namespace {

using Text = ProjectField<std::string>;

// Shared base of the text kinds: fills in the text accessor and leaves flag, index, group and
// colorButton at their defaults. takeOne and showOne pick the accessor by kind alone, so kind and
// accessor must be set together, as these helpers do.
FieldBinding textBinding(const char* control, BindingKind kind, PageField field, Text text) {
    FieldBinding b;
    b.control = control;
    b.kind = kind;
    b.field = field;
    b.text = text;
    return b;
}
FieldBinding duration(const char* control, PageField field, Text text) {
    return textBinding(control, BindingKind::Duration, field, text);
}
FieldBinding line(const char* control, PageField field, Text text) {
    return textBinding(control, BindingKind::LineEdit, field, text);
}
FieldBinding multiLine(const char* control, PageField field, Text text) {
    return textBinding(control, BindingKind::PlainText, field, text);
}
// The label's text is the value that is taken and shown; the button holds no value. It is kept so
// that colorButton() can hand it out and fieldControl() can name it, since a label is no place for
// the cursor.
FieldBinding color(const char* label, PageField field, Text text, const char* button) {
    FieldBinding b = textBinding(label, BindingKind::ColorLabel, field, text);
    b.colorButton = button;
    return b;
}
// The flag accessor goes with the Check kind only; text and index stay unset and must not be
// called for such a row.
FieldBinding check(const char* control, PageField field, ProjectField<bool> flag) {
    FieldBinding b;
    b.control = control;
    b.kind = BindingKind::Check;
    b.field = field;
    b.flag = flag;
    return b;
}
FieldBinding list(const char* control, PageField field, ProjectField<int> index) {
    FieldBinding b;
    b.control = control;
    b.kind = BindingKind::List;
    b.field = field;
    b.index = index;
    return b;
}

// The generic lambda serves both directions: takeOne calls it with a project it may write, showOne
// with a const one, and p deduces the constness. The argument may be any path below the project,
// such as pageEnterTransition.duration or shippingCosts[0].
#define TARGOMAT_FIELD(member) projectField([](auto& p) -> auto& { return p.member; })

} // namespace

// The table is built on the first call and then lives unchanged to the program's end. FormBinder
// relies on that: its rows and the callbacks made in watch keep pointers to the entries, and row()
// turns an entry's address into an index.
const std::vector<FieldBinding>& formBindings() {
    static const std::vector<FieldBinding> table = [] {
        // The four duration rows stand first, so take meets an over-long one before it has taken
        // anything but earlier durations. With the third box too long, the first two are already
        // in the project and the rest is untouched.
        std::vector<FieldBinding> t = {
            duration("pageEnterDurationEdit", PageField::PageEnterTransition,
                     TARGOMAT_FIELD(pageEnterTransition.duration)),
            duration("pageExitDurationEdit", PageField::PageExitTransition,
                     TARGOMAT_FIELD(pageExitTransition.duration)),
            duration("siteEnterDurationEdit", PageField::SiteEnterTransition,
                     TARGOMAT_FIELD(siteEnterTransition.duration)),
            duration("siteExitDurationEdit", PageField::SiteExitTransition,
                     TARGOMAT_FIELD(siteExitTransition.duration)),
            color("backgroundColorLabel", PageField::BackgroundColor,
                  TARGOMAT_FIELD(backgroundColor), "backgroundColorButton"),
            color("activeLinkColorLabel", PageField::ActiveLinkColor,
                  TARGOMAT_FIELD(activeLinkColor), "activeLinkColorButton"),
            color("visitedLinkColorLabel", PageField::VisitedLinkColor,
                  TARGOMAT_FIELD(visitedLinkColor), "visitedLinkColorButton"),
            color("tableBorderColorLabel", PageField::Colors, TARGOMAT_FIELD(tableBorderColor),
                  "tableBorderColorButton"),
            color("tableTextColorLabel", PageField::Colors, TARGOMAT_FIELD(tableTextColor),
                  "tableTextColorButton"),
            color("headerTextColorLabel", PageField::Colors, TARGOMAT_FIELD(headerTextColor),
                  "headerTextColorButton"),
            color("mainHeaderTextColorLabel", PageField::Colors,
                  TARGOMAT_FIELD(mainHeaderTextColor), "mainHeaderTextColorButton"),
            line("mainHeaderEdit", PageField::MainHeader, TARGOMAT_FIELD(mainHeader)),
            line("descriptionHeaderEdit", PageField::DescriptionHeader,
                 TARGOMAT_FIELD(descriptionHeader)),
            color("tableFillColorLabel", PageField::Colors, TARGOMAT_FIELD(tableFillColor),
                  "tableFillColorButton"),
            multiLine("descriptionEdit", PageField::Description, TARGOMAT_FIELD(description)),
            line("phoneEdit", PageField::Phone, TARGOMAT_FIELD(phone)),
            line("messengerNumberEdit", PageField::MessengerNumber,
                 TARGOMAT_FIELD(messengerNumber)),
            line("accountNumberEdit", PageField::AccountNumber, TARGOMAT_FIELD(accountNumber)),
            multiLine("termsEdit", PageField::Terms, TARGOMAT_FIELD(terms)),
            line("shippingCost1Edit", PageField::ShippingCosts, TARGOMAT_FIELD(shippingCosts[0])),
            line("shippingCost2Edit", PageField::ShippingCosts, TARGOMAT_FIELD(shippingCosts[1])),
            line("shippingCost3Edit", PageField::ShippingCosts, TARGOMAT_FIELD(shippingCosts[2])),
            line("shippingCost4Edit", PageField::ShippingCosts, TARGOMAT_FIELD(shippingCosts[3])),
            check("galleryButton", PageField::InsertGallery, TARGOMAT_FIELD(insertGallery)),
            color("descriptionTextColorLabel", PageField::Colors,
                  TARGOMAT_FIELD(descriptionTextColor), "descriptionTextColorButton"),
            color("mainHeaderBackgroundColorLabel", PageField::Colors,
                  TARGOMAT_FIELD(mainHeaderBackgroundColor), "mainHeaderBackgroundColorButton"),
            check("askSellerLinkCheck", PageField::AskSellerLink, TARGOMAT_FIELD(askSellerLink)),
            check("gradientCheck", PageField::Gradient, TARGOMAT_FIELD(gradient)),
            check("blockRightClickCheck", PageField::BlockRightClick,
                  TARGOMAT_FIELD(blockRightClick)),
            check("useKeywordsCheck", PageField::UseKeywords, TARGOMAT_FIELD(useKeywords)),
        };
        // The one row with a group. Its control is the first radio button, which stands for the
        // whole set in control() and in fieldControl().
        FieldBinding layout;
        layout.control = "leftColumnLayoutRadio";
        layout.kind = BindingKind::RadioGroup;
        layout.field = PageField::Layout;
        layout.index = TARGOMAT_FIELD(layout);
        // The order is the stored value: 0 is leftColumnLayoutRadio, 1 rowLayoutRadio, 2
        // rightColumnLayoutRadio and 3 centredLayoutRadio. Reordering the names would change what
        // the layout number of an existing project selects.
        layout.group = {"leftColumnLayoutRadio", "rowLayoutRadio", "rightColumnLayoutRadio",
                        "centredLayoutRadio"};
        t.push_back(layout);
        for (const FieldBinding& entry : {
                 list("pageEnterEffectCombo", PageField::PageEnterTransition,
                      TARGOMAT_FIELD(pageEnterTransition.effect)),
                 list("pageExitEffectCombo", PageField::PageExitTransition,
                      TARGOMAT_FIELD(pageExitTransition.effect)),
                 list("siteEnterEffectCombo", PageField::SiteEnterTransition,
                      TARGOMAT_FIELD(siteEnterTransition.effect)),
                 list("siteExitEffectCombo", PageField::SiteExitTransition,
                      TARGOMAT_FIELD(siteExitTransition.effect)),
                 list("backgroundImageCombo", PageField::BackgroundImage,
                      TARGOMAT_FIELD(backgroundImage)),
                 list("bannerCombo", PageField::Banner, TARGOMAT_FIELD(banner)),
                 list("schemeCombo", PageField::Colors, TARGOMAT_FIELD(scheme)),
             })
            t.push_back(entry);
        return t;
    }();
    return table;
}

#undef TARGOMAT_FIELD

// Looks the field up in formBindings() and returns only a name, so no form is needed. The whole
// page has no row in the table, hence its own answer ahead of the search.
QString fieldControl(PageField field) {
    if (field == PageField::WholePage)
        return QStringLiteral("generateButton");
    // The kinds from the one a finding is most likely about.
    constexpr BindingKind Preference[] = {BindingKind::List,       BindingKind::Check,
                                          BindingKind::RadioGroup, BindingKind::LineEdit,
                                          BindingKind::PlainText,  BindingKind::ColorLabel,
                                          BindingKind::Duration};
    // The kind is the outer loop, so it outranks table order, which only decides between rows of
    // the same kind. PageField::Colors has many colour rows and schemeCombo, and the list wins
    // although it is the last row; PageField::ShippingCosts has four line boxes, and
    // shippingCost1Edit wins as the first.
    for (const BindingKind kind : Preference)
        for (const FieldBinding& binding : formBindings())
            if (binding.field == field && binding.kind == kind)
                return QString::fromLatin1(binding.colorButton != nullptr ? binding.colorButton
                                                                          : binding.control);
    // No row has this field; the caller gets a null string and has to cope with having no control
    // to go to.
    return {};
}

namespace {

// The form's own widget of that name and kind (the side dialogs, children of the form as well,
// have controls of the same names).
template <class Control> Control* findControl(QWidget* form, const char* name) {
    // findChildren searches all levels below the form, so controls of child dialogs turn up too.
    // Those report their own dialog as window(), which is how the loop drops them. The form must
    // therefore be a top-level window itself: inside another window none of its controls would
    // pass the test.
    const QString objectName = QString::fromLatin1(name);
    for (auto* widget : form->findChildren<Control*>(objectName))
        if (widget->window() == form)
            return widget;
    // A renamed control or one of another class ends up here while the binder is being
    // constructed, not later at the first take or show.
    throw std::logic_error(std::string("the form has no control ") + name + " of its kind");
}

// The class looked up here for each kind is what makes the static_casts in take, watch, takeOne,
// showOne and the constructor valid. A kind given another widget class must be changed in all of
// them. Buttons are looked up as QAbstractButton, so push buttons, check boxes and radio buttons
// all fit.
QWidget* findBound(QWidget* form, const FieldBinding& binding) {
    switch (binding.kind) {
    case BindingKind::Duration:
    case BindingKind::LineEdit:
        return findControl<QLineEdit>(form, binding.control);
    case BindingKind::PlainText:
        return findControl<QPlainTextEdit>(form, binding.control);
    case BindingKind::ColorLabel:
        return findControl<QLabel>(form, binding.control);
    case BindingKind::Check:
    case BindingKind::RadioGroup:
        return findControl<QAbstractButton>(form, binding.control);
    case BindingKind::List:
        return findControl<QComboBox>(form, binding.control);
    }
    // Not reached for the listed kinds, as each case returns a control or throws.
    return nullptr;
}

} // namespace

// Resolves the whole table once, so later takes and shows need no search by name. Rows are added
// in table order without gaps, because row() finds them by position. The form and its controls
// have to outlive the binder's use, as only plain pointers are kept.
FormBinder::FormBinder(QWidget* form) : form_(form) {
    const std::vector<FieldBinding>& table = formBindings();
    rows_.reserve(table.size());
    for (const FieldBinding& binding : table) {
        Row& added = rows_.emplace_back();
        // Points into the static table, not to a copy, so the pointer stays good for as long as
        // the program runs.
        added.binding = &binding;
        added.control = findBound(form, binding);
        for (const char* name : binding.group)
            added.group.push_back(findControl<QAbstractButton>(form, name));
        if (binding.colorButton)
            added.colorButton = findControl<QPushButton>(form, binding.colorButton);
        if (binding.kind == BindingKind::Duration) {
            // A loaded file may put a longer text into the box; the limit then follows the text
            // down as it is shortened, so the box never cuts what it shows.
            auto* edit = static_cast<QLineEdit*>(added.control);
            // Works together with showDuration, which raises the limit for a long text; this only
            // lowers it. With \"12345\" shown the limit is 5; deleting one character makes it 4,
            // deleting two makes it 3, and there it stays. The limit is never below the text's own
            // length, so lowering it cuts nothing.
            QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
                const int limit = std::max(MaxDurationLength, static_cast<int>(text.size()));
                if (limit < edit->maxLength())
                    edit->setMaxLength(limit);
            });
        }
    }
}

// The index is the distance from the start of the table, so the third entry gives 2. The argument
// must be an element of formBindings() itself: a copy has the same contents but an address that
// says nothing about its row.
const FormBinder::Row& FormBinder::row(const FieldBinding& binding) const {
    return rows_.at(static_cast<std::size_t>(&binding - formBindings().data()));
}

QWidget* FormBinder::control(const FieldBinding& binding) const {
    return row(binding).control;
}

// Null for rows of the other kinds, whose colorButton was never filled in.
QPushButton* FormBinder::colorButton(const FieldBinding& binding) const {
    return row(binding).colorButton;
}

// Checks and takes row by row, not in two passes, so on false the project holds the new values of
// the rows before the refused box. A caller that gets false must not treat the project as a full
// picture of the form.
bool FormBinder::take(AuctionProject& project) {
    for (Row& current : rows_) {
        if (current.binding->kind == BindingKind::Duration) {
            auto* edit = static_cast<QLineEdit*>(current.control);
            // Typing alone is held to the limit; a longer text gets here when show put it into the
            // box. The length counts UTF-16 units, as QLineEdit's own limit does.
            if (edit->text().size() > MaxDurationLength) {
                showInformation(
                    form_, QStringLiteral("Wpisz nie więcej niż %1 znaki.").arg(MaxDurationLength));
                edit->setFocus();
                // With the whole text selected, the next key typed replaces it.
                edit->selectAll();
                return false;
            }
        }
        takeOne(current, project);
    }
    return true;
}

// Shows no message and moves no focus, so it also suits a copy made in the background of the
// user's work, as formCopy does. An over-long duration goes into the project as it stands.
void FormBinder::takeAll(AuctionProject& project) {
    for (Row& current : rows_)
        takeOne(current, project);
}

// Edits made here run the controls' own signals, so a watcher hears of them as it does of typing;
// labels and lists are reported by showOne itself.
void FormBinder::show(const AuctionProject& project) {
    for (Row& current : rows_)
        showOne(current, project);
}

// Meant to be called once. Another call would replace the callback but add a second set of
// connections, and each change would then be reported twice.
void FormBinder::watch(const std::function<void(const FieldBinding&)>& changed) {
    changed_ = changed;
    for (const Row& current : rows_) {
        const FieldBinding* binding = current.binding;
        QWidget* widget = current.control;
        // Holds the table entry, not the Row, and looks at changed_ when the signal comes. The
        // widget is the context object, so the connection ends with it; the binder has to stay
        // alive while the widgets can still send signals.
        const auto report = [this, binding] {
            if (changed_)
                changed_(*binding);
        };
        switch (binding->kind) {
        case BindingKind::Duration:
        case BindingKind::LineEdit:
            QObject::connect(static_cast<QLineEdit*>(widget), &QLineEdit::textChanged, widget,
                             report);
            break;
        case BindingKind::PlainText:
            QObject::connect(static_cast<QPlainTextEdit*>(widget), &QPlainTextEdit::textChanged,
                             widget, report);
            break;
        case BindingKind::ColorLabel:
            break; // a label has no signal of its own: showOne reports it
        case BindingKind::Check:
            QObject::connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::toggled,
                             widget, report);
            break;
        case BindingKind::RadioGroup:
            // Moving from one button to another toggles both. Only the one that becomes checked
            // reports, so a choice counts as one change.
            for (QAbstractButton* button : current.group)
                QObject::connect(button, &QAbstractButton::toggled, button, [report](bool checked) {
                    if (checked)
                        report();
                });
            break;
        case BindingKind::List:
            // A user's choice; a selection from code blocks the list's signals, so showOne
            // reports that one.
            QObject::connect(static_cast<QComboBox*>(widget), &QComboBox::currentIndexChanged,
                             widget, report);
            break;
        }
    }
}

// Copies one control into the project without judging the value. The project may be the run's own
// or a copy, so the remembered box state is compared with the field at hand before it is relied
// on.
void FormBinder::takeOne(Row& row, AuctionProject& project) {
    const FieldBinding& binding = *row.binding;
    QWidget* widget = row.control;
    switch (binding.kind) {
    case BindingKind::Duration:
    case BindingKind::LineEdit:
        binding.text(project) = fromQString(static_cast<QLineEdit*>(widget)->text());
        break;
    case BindingKind::PlainText: {
        const QTextDocument& document = *static_cast<QPlainTextEdit*>(widget)->document();
        PlainTextState& state = row.plainText;
        std::string& field = binding.text(project);
        // Unchanged since it last matched this field: the field keeps its own bytes (a lone CR).
        if (document.revision() == state.revision && state.matches(field))
            break;
        // Reached when the box was edited or when this project holds something other than the
        // remembered value. The whole text is then built anew, which is the costly path for a long
        // description.
        std::string value = fromBoxDocument(document);
        if (field != value)
            field = std::move(value);
        // Done for an equal value too: an edit that was taken back leaves the same text under a
        // new revision, and without this each later take would build the text again. It reads
        // field, as value may have been moved from.
        state.remember(field, document.revision());
        break;
    }
    case BindingKind::ColorLabel:
        binding.text(project) = fromQString(static_cast<QLabel*>(widget)->text());
        break;
    case BindingKind::Check:
        binding.flag(project) = static_cast<QAbstractButton*>(widget)->isChecked();
        break;
    case BindingKind::RadioGroup: {
        int& field = binding.index(project);
        // Stays -1 when no button is checked. Otherwise it is the button's place in the group, so
        // the third one gives 2.
        field = -1;
        for (std::size_t i = 0; i < row.group.size(); ++i)
            if (row.group[i]->isChecked())
                field = static_cast<int>(i);
        break;
    }
    case BindingKind::List:
        // Qt gives -1 for a list with nothing selected, and that goes into the project as it is.
        binding.index(project) = static_cast<QComboBox*>(widget)->currentIndex();
        break;
    }
}

// The counterpart of takeOne. Each kind compares first and leaves an equal control alone, which
// keeps the caret and avoids reporting a change that did not happen.
void FormBinder::showOne(Row& row, const AuctionProject& project) {
    const FieldBinding& binding = *row.binding;
    QWidget* widget = row.control;
    switch (binding.kind) {
    case BindingKind::Duration:
        showDuration(static_cast<QLineEdit*>(widget), binding.text(project));
        break;
    case BindingKind::LineEdit: {
        auto* edit = static_cast<QLineEdit*>(widget);
        const QString text = toQString(binding.text(project));
        // setText moves the caret to the end and clears the box's undo history even for the same
        // text, so it is called only for a different one.
        if (edit->text() != text)
            edit->setText(text);
        break;
    }
    case BindingKind::PlainText: {
        auto* edit = static_cast<QPlainTextEdit*>(widget);
        PlainTextState& state = row.plainText;
        const std::string& field = binding.text(project);
        // What the box shows: the value it last matched while its revision stands, else its text.
        std::size_t shownSize = state.size;
        bool shownEndsWithCr = state.endsWithCr;
        bool grows = false;
        // An unchanged revision means the box still shows the remembered value, so size and hash
        // answer for it and the document need not be read. The initial revision of -1 matches no
        // document, so the first show takes the other branch.
        if (edit->document()->revision() == state.revision) {
            if (state.matches(field))
                break;
            // Tells whether the field begins with what the box shows, without having that text. If
            // 100 bytes were remembered and the field now has 130, the hash of its first 100 is
            // compared with the remembered one.
            grows = field.size() > state.size &&
                    std::hash<std::string_view>{}(std::string_view(field).substr(0, state.size)) ==
                        state.hash;
        } else {
            // The box was edited since it last matched, so the remembered size and hash no longer
            // describe it; all three values are worked out again from its actual text.
            const std::string current = fromBoxDocument(*edit->document());
            if (field == current) {
                state.remember(field, edit->document()->revision());
                break;
            }
            shownSize = current.size();
            shownEndsWithCr = !current.empty() && current.back() == '\r';
            grows = field.starts_with(current);
        }
        // Appended, unless the box is empty or a large new part is the larger: then the whole
        // text is set at once, which also spares the box's undo a copy of a restored file.
        constexpr std::size_t SmallPart = std::size_t{64} * 1024;
        // For a field shorter than the shown text this unsigned subtraction wraps round. The
        // result is not used then, because grows is false.
        const std::size_t added = field.size() - shownSize;
        // With 1,000,000 bytes shown, 200,000 more are appended, being fewer than those shown;
        // with 1,000 shown, the same 200,000 lead to a full reset. A shown text ending in CR is
        // not appended to, as the new part may begin with the LF of the same line break and the
        // pair must be converted together.
        const bool append =
            grows && shownSize > 0 && !shownEndsWithCr && (added <= SmallPart || added < shownSize);
        if (append) {
            // Appending at the end keeps the caret, the selection and the scroll position. As an
            // edit block of its own, the box's own undo takes back exactly this piece.
            QTextCursor cursor(edit->document());
            cursor.movePosition(QTextCursor::End);
            cursor.beginEditBlock();
            cursor.insertText(toBoxText(field.substr(shownSize)));
            cursor.endEditBlock();
            // The document merges typing into the edit block before it while it counts as
            // modified; unmarked, the typing after the piece is an undo step of its own.
            edit->document()->setModified(false);
        } else {
            // Starts the box afresh: the caret, the selection and the box's undo history are lost.
            edit->setPlainText(toBoxText(field));
        }
        // The revision is read after the edit, which has raised it. The earlier number would make
        // the next take or show think the user had typed.
        state.remember(field, edit->document()->revision());
        break;
    }
    case BindingKind::ColorLabel: {
        auto* label = static_cast<QLabel*>(widget);
        const QString text = toQString(binding.text(project));
        if (label->text() != text) {
            label->setText(text);
            // A screen reader reads the colour with the caption (ui/common/ColorLabel): it changed.
            // Only told to one that listens, so no interface is made before the label is set up.
            if (QAccessible::isActive()) {
                QAccessibleEvent event(label, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&event);
            }
            // changed_ is empty until watch is called, and calling an empty std::function throws.
            if (changed_)
                changed_(binding);
        }
        break;
    }
    case BindingKind::Check: {
        auto* button = static_cast<QAbstractButton*>(widget);
        if (button->isChecked() != binding.flag(project))
            button->setChecked(binding.flag(project));
        break;
    }
    case BindingKind::RadioGroup: {
        const int value = binding.index(project);
        // For value 2, button 2 is checked and the others cleared; for -1 or any number past the
        // group, all are cleared.
        for (std::size_t i = 0; i < row.group.size(); ++i) {
            QAbstractButton* button = row.group[i];
            const bool checked = value == static_cast<int>(i);
            if (button->isChecked() != checked) {
                // An exclusive button cannot be cleared directly (a value outside the group).
                const bool exclusive = button->autoExclusive();
                // While this is off, checking a button does not clear its neighbours either; each
                // of them is cleared on its own turn of the loop. The setting is put back at once
                // so that the user's clicks stay exclusive.
                button->setAutoExclusive(false);
                button->setChecked(checked);
                button->setAutoExclusive(exclusive);
            }
        }
        break;
    }
    case BindingKind::List: {
        auto* list = static_cast<QComboBox*>(widget);
        // selectEntry keeps the list silent and does nothing for an index without an entry.
        // Comparing the position before and after is how a real move is told from that.
        const int before = list->currentIndex();
        selectEntry(list, binding.index(project));
        if (list->currentIndex() != before && changed_)
            changed_(binding);
        break;
    }
    }
}

// Compares size and hash, not bytes, as the value itself is not kept. The size goes first, so
// texts of different length are told apart without hashing.
bool FormBinder::PlainTextState::matches(std::string_view value) const {
    return value.size() == size && std::hash<std::string_view>{}(value) == hash;
}

// To be called only while the box shows this value at this revision; matches and the append in
// showOne trust the pair.
void FormBinder::PlainTextState::remember(std::string_view value, int atRevision) {
    size = value.size();
    hash = std::hash<std::string_view>{}(value);
    endsWithCr = !value.empty() && value.back() == '\r';
    revision = atRevision;
}

void FormBinder::showDuration(QLineEdit* edit, const std::string& value) {
    const QString text = toQString(value);
    if (edit->text() == text)
        return;
    // The limit has to be raised before the text is set, or the box would cut it. For \"12345\" it
    // becomes 5, for \"12\" it is 3.
    edit->setMaxLength(std::max(MaxDurationLength, static_cast<int>(text.size())));
    edit->setText(text);
}

// A negative index does not clear the selection; it is ignored like one past the end.
void selectEntry(QComboBox* list, int index) {
    if (index < 0 || index >= list->count() || index == list->currentIndex())
        return;
    // Holds back all signals of the list until the function returns, so callers that need to know
    // of the change have to compare positions, as showOne does.
    const QSignalBlocker blocker(list);
    list->setCurrentIndex(index);
}

} // namespace targomat
