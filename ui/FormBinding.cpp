/*
 * Copies an AuctionProject into a form's controls and back, driven by one table that pairs control
 * ids with project fields. The binder finds the controls once, by their controlId property, and
 * throws if one is missing, so both directions can use them without null checks. Showing leaves a
 * control alone when it already holds the value, which keeps its caret. For multi-line boxes the
 * binder remembers the project's own text and the document revision it belongs to, so a box nobody
 * edited gives back exactly what was shown. A duration that is too long is shown whole but stops a
 * take.
 */
#include "ui/FormBinding.h"

#include "ui/Interaction.h"
#include "ui/QtText.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariant>

#include <algorithm>
#include <stdexcept>

namespace targomat {
namespace {

using Text = ProjectField<std::string>;

// The kind decides which accessor is filled: text for the four text kinds, flag for Check, index
// with groupIds for RadioGroup. takeOne and showOne must use only the one that belongs to the
// kind.
FieldBinding textBinding(int id, BindingKind kind, Text text) {
    FieldBinding b;
    b.controlId = id;
    b.kind = kind;
    b.text = text;
    return b;
}
FieldBinding duration(int id, Text text) {
    return textBinding(id, BindingKind::Duration, text);
}
FieldBinding line(int id, Text text) {
    return textBinding(id, BindingKind::LineEdit, text);
}
FieldBinding multiLine(int id, Text text) {
    return textBinding(id, BindingKind::PlainText, text);
}
// The value is the label's text. The button's id is just carried in the binding; taking and
// showing do not use it.
FieldBinding color(int id, Text text, int buttonId) {
    FieldBinding b = textBinding(id, BindingKind::ColorLabel, text);
    b.colorButtonId = buttonId;
    return b;
}
FieldBinding check(int id, ProjectField<bool> flag) {
    FieldBinding b;
    b.controlId = id;
    b.kind = BindingKind::Check;
    b.flag = flag;
    return b;
}

// Project text (CR LF line ends) to the text of a QPlainTextEdit (LF) and back. The document's raw
// text keeps no-break spaces (toPlainText would turn them into blanks) and separates its blocks by
// U+2029.
QString toControlText(const std::string& text) {
    // Only the pair becomes a single break: "a\r\nb" turns into "a\nb", while a CR on its own
    // stays.
    QString result = toQString(text);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

std::string fromDocument(const QTextDocument& document) {
    QString text = document.toRawText();
    // Both separators come back as CR LF, so blocks a and b give "a\r\nb". A lone LF in the
    // project would return as CR LF too, which is why plainTextValue reads the document only after
    // an edit.
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return fromQString(text);
}

} // namespace

const std::vector<FieldBinding>& formBindings() {
    // Built at the first call and shared by every binder; the reference stays good as long as the
    // program runs. The lambdas are generic, so one entry serves the const project of showOne and
    // the writable one of takeOne.
    static const std::vector<FieldBinding> table = [] {
        // With the durations in front, take refuses a long one before it writes a field of another
        // kind. New entries belong behind them.
        std::vector<FieldBinding> t = {
            duration(1006,
                     projectField([](auto& p) -> auto& { return p.pageEnterTransition.duration; })),
            duration(1008,
                     projectField([](auto& p) -> auto& { return p.pageExitTransition.duration; })),
            duration(1010,
                     projectField([](auto& p) -> auto& { return p.siteEnterTransition.duration; })),
            duration(1012,
                     projectField([](auto& p) -> auto& { return p.siteExitTransition.duration; })),
            color(1038, projectField([](auto& p) -> auto& { return p.backgroundColor; }), 1014),
            color(1039, projectField([](auto& p) -> auto& { return p.activeLinkColor; }), 1015),
            color(1040, projectField([](auto& p) -> auto& { return p.visitedLinkColor; }), 1016),
            color(1042, projectField([](auto& p) -> auto& { return p.tableBorderColor; }), 1018),
            color(1041, projectField([](auto& p) -> auto& { return p.tableTextColor; }), 1017),
            color(1044, projectField([](auto& p) -> auto& { return p.headerTextColor; }), 1002),
            color(1043, projectField([](auto& p) -> auto& { return p.mainHeaderTextColor; }), 1001),
            line(1003, projectField([](auto& p) -> auto& { return p.mainHeader; })),
            line(1004, projectField([](auto& p) -> auto& { return p.descriptionHeader; })),
            color(1046, projectField([](auto& p) -> auto& { return p.tableFillColor; }), 1045),
            multiLine(1028, projectField([](auto& p) -> auto& { return p.description; })),
            line(1048, projectField([](auto& p) -> auto& { return p.phone; })),
            line(1049, projectField([](auto& p) -> auto& { return p.messengerNumber; })),
            line(1025, projectField([](auto& p) -> auto& { return p.accountNumber; })),
            multiLine(1029, projectField([](auto& p) -> auto& { return p.terms; })),
            line(1023, projectField([](auto& p) -> auto& { return p.shippingCosts[0]; })),
            line(1024, projectField([](auto& p) -> auto& { return p.shippingCosts[1]; })),
            line(1026, projectField([](auto& p) -> auto& { return p.shippingCosts[2]; })),
            line(1027, projectField([](auto& p) -> auto& { return p.shippingCosts[3]; })),
            check(1021, projectField([](auto& p) -> auto& { return p.insertGallery; })),
            color(1050, projectField([](auto& p) -> auto& { return p.descriptionTextColor; }),
                  1056),
            color(1052, projectField([](auto& p) -> auto& { return p.mainHeaderBackgroundColor; }),
                  1051),
            check(1053, projectField([](auto& p) -> auto& { return p.askSellerLink; })),
            check(1225, projectField([](auto& p) -> auto& { return p.gradient; })),
            check(1246, projectField([](auto& p) -> auto& { return p.blockRightClick; })),
            check(1248, projectField([](auto& p) -> auto& { return p.useKeywords; })),
        };
        FieldBinding layout;
        layout.controlId = 1228;
        layout.kind = BindingKind::RadioGroup;
        layout.index = projectField([](auto& p) -> auto& { return p.layout; });
        // The stored value is the position in this list, not the id: 1228 is 0 and 1227, though
        // the lowest id, is 3. Another order would give existing projects a different layout.
        layout.groupIds = {1228, 1229, 1230, 1227};
        t.push_back(layout);
        return t;
    }();
    return table;
}

FormBinder::FormBinder(QWidget* form) : form_(form) {
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        // The side dialogs are children of the form too; their controls have ids of their own.
        const QVariant id = widget->property("controlId");
        if (id.isValid() && widget->window() == form)
            controls_.insert(id.toInt(), widget);
    }
    // Checks each id that taking and showing use, all buttons of a radio group included, so
    // control() cannot give null for them later. The control's class must match the kind of its
    // binding, since the static_casts rely on it.
    for (const FieldBinding& binding : formBindings()) {
        for (int id : binding.kind == BindingKind::RadioGroup ? binding.groupIds
                                                              : std::vector<int>{binding.controlId})
            if (!controls_.contains(id))
                throw std::logic_error("the form has no control " + std::to_string(id));
        if (binding.kind == BindingKind::Duration) {
            // A loaded file may put a longer text into the box; the limit then follows the text
            // down as it is shortened, so the box never cuts what it shows.
            auto* edit = static_cast<QLineEdit*>(control(binding.controlId));
            // Here the limit only goes down; showDuration is what raises it. A 10-character text
            // shortened to 7 lowers it to 7, as long as MaxDurationLength is not higher. With edit
            // as the context, the connection ends with the box.
            QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
                const int limit = std::max(MaxDurationLength, static_cast<int>(text.size()));
                if (limit < edit->maxLength())
                    edit->setMaxLength(limit);
            });
        }
    }
}

// Null for an id the form does not have.
QWidget* FormBinder::control(int controlId) const {
    return controls_.value(controlId, nullptr);
}

// Stops at the first duration that is too long and returns false. The durations before it are
// already in project by then, so after false it holds a mix of old and new values.
bool FormBinder::take(AuctionProject& project) {
    for (const FieldBinding& binding : formBindings()) {
        if (binding.kind == BindingKind::Duration) {
            auto* edit = static_cast<QLineEdit*>(control(binding.controlId));
            // Such a text can stand here because showDuration lifts the box's limit for a loaded
            // value.
            if (edit->text().size() > MaxDurationLength) {
                showInformation(
                    form_, QStringLiteral("Wpisz nie więcej niż %1 znaki.").arg(MaxDurationLength));
                // Comes after the message, so the box ends up with the focus and its text
                // selected, ready to be typed over.
                edit->setFocus();
                edit->selectAll();
                return false;
            }
        }
        takeOne(binding, project);
    }
    return true;
}

void FormBinder::show(const AuctionProject& project) {
    for (const FieldBinding& binding : formBindings())
        showOne(binding, project);
}

void FormBinder::takeOne(const FieldBinding& binding, AuctionProject& project) {
    QWidget* widget = control(binding.controlId);
    switch (binding.kind) {
    case BindingKind::Duration:
    case BindingKind::LineEdit:
        binding.text(project) = fromQString(static_cast<QLineEdit*>(widget)->text());
        break;
    case BindingKind::PlainText: {
        auto* edit = static_cast<QPlainTextEdit*>(widget);
        // Goes through the remembered text, so an unedited box returns the project's own line ends
        // and not those rebuilt from the document.
        const std::string& value = plainTextValue(edit, plainTexts_[binding.controlId]);
        std::string& field = binding.text(project);
        // Equal text is not assigned again, which spares copying a long description on each take.
        if (field != value)
            field = value;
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
        // Stays -1 when no button is checked; showOne turns that back into a group with none
        // checked.
        field = -1;
        for (std::size_t i = 0; i < binding.groupIds.size(); ++i)
            if (static_cast<QAbstractButton*>(control(binding.groupIds[i]))->isChecked())
                field = static_cast<int>(i);
        break;
    }
    }
}

void FormBinder::showOne(const FieldBinding& binding, const AuctionProject& project) {
    QWidget* widget = control(binding.controlId);
    switch (binding.kind) {
    case BindingKind::Duration:
        showDuration(static_cast<QLineEdit*>(widget), binding.text(project));
        break;
    case BindingKind::LineEdit: {
        auto* edit = static_cast<QLineEdit*>(widget);
        const QString text = toQString(binding.text(project));
        // setText moves the caret to the end and drops the selection even when the text is the
        // same.
        if (edit->text() != text)
            edit->setText(text);
        break;
    }
    case BindingKind::PlainText: {
        auto* edit = static_cast<QPlainTextEdit*>(widget);
        PlainTextState& state = plainTexts_[binding.controlId];
        const std::string& field = binding.text(project);
        // Refers to state.synced, so its last use must come before synced is overwritten below.
        const std::string& current = plainTextValue(edit, state);
        if (field == current) {
            state.synced = field; // keeps the field's own bytes (a lone CR) for the next take
            break;
        }
        // A CR at the end of current may be half of a line end. From "a\r" to "a\r\nb" the rest
        // would be "\nb", and toControlText would not see the pair, so the whole text is set
        // instead.
        if (field.starts_with(current) && (current.empty() || current.back() != '\r')) {
            // Appending at the end keeps the caret, the selection and the scroll position.
            QTextCursor cursor(edit->document());
            cursor.movePosition(QTextCursor::End);
            // From "abc" to "abc\r\nd" the rest is "\r\nd", inserted as "\nd".
            cursor.insertText(toControlText(field.substr(current.size())));
        } else {
            edit->setPlainText(toControlText(field));
        }
        state.synced = field;
        // Read after the edit, which has changed it. With the old number the next take would read
        // the document back and lose the field's own line ends.
        state.revision = edit->document()->revision();
        break;
    }
    case BindingKind::ColorLabel: {
        auto* label = static_cast<QLabel*>(widget);
        const QString text = toQString(binding.text(project));
        if (label->text() != text)
            label->setText(text);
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
        for (std::size_t i = 0; i < binding.groupIds.size(); ++i) {
            auto* button = static_cast<QAbstractButton*>(control(binding.groupIds[i]));
            // A value outside the group, such as -1, matches no button, so all of them end up
            // cleared.
            const bool checked = value == static_cast<int>(i);
            if (button->isChecked() != checked) {
                // An exclusive button cannot be cleared directly (a value outside the group).
                const bool exclusive = button->autoExclusive();
                // Each button is set on its own and then gets its flag back, so the order does not
                // matter: going from 0 to 2 clears the first button and later checks the third,
                // with none checked in between.
                button->setAutoExclusive(false);
                button->setChecked(checked);
                button->setAutoExclusive(exclusive);
            }
        }
        break;
    }
    }
}

// The revision moves with each edit of the document, so the whole text is converted only after
// one; takes in between cost a comparison. The reference points into state and shows whatever
// synced holds next.
const std::string& FormBinder::plainTextValue(QPlainTextEdit* edit, PlainTextState& state) {
    const int revision = edit->document()->revision();
    if (revision != state.revision) {
        state.synced = fromDocument(*edit->document());
        state.revision = revision;
    }
    return state.synced;
}

void FormBinder::showDuration(QLineEdit* edit, const std::string& value) {
    const QString text = toQString(value);
    if (edit->text() == text)
        return;
    // The limit goes first, because setText cuts a text that is longer than it. A shorter value
    // brings the limit down again, but not below MaxDurationLength.
    edit->setMaxLength(std::max(MaxDurationLength, static_cast<int>(text.size())));
    edit->setText(text);
}

} // namespace targomat
