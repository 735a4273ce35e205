// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/AuctionProject.h"
#include "model/ProjectField.h"

#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QAbstractButton;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QLineEdit;
class QComboBox;
class QWidget;

namespace targomat {

// A transition duration holds at most this many characters; typing stops there.
inline constexpr int MaxDurationLength = 3;

// How a control of the main form holds its project field.
enum class BindingKind {
    Duration,   // QLineEdit, typing limited to MaxDurationLength characters
    LineEdit,   // QLineEdit
    PlainText,  // QPlainTextEdit; the project holds CR LF, the control LF
    ColorLabel, // QLabel showing a colour text
    Check,      // any checkable button (the gallery box is a push button)
    RadioGroup, // the layout radio buttons; the field is the position of the checked one
    List,       // QComboBox; the field is the selected entry's position
};

// One row of the binding table: the control (by object name), its kind, the project field and
// the box of the form it belongs to (the one list of fields, model/ProjectField).
struct FieldBinding {
    const char* control = nullptr;
    BindingKind kind = BindingKind::LineEdit;
    PageField field = PageField::WholePage;
    ProjectField<std::string> text;    // Duration, LineEdit, PlainText, ColorLabel
    ProjectField<bool> flag;           // Check
    ProjectField<int> index;           // RadioGroup, List
    std::vector<const char*> group;    // RadioGroup: the buttons in value order
    const char* colorButton = nullptr; // ColorLabel: the button that picks this colour
};

// Every control that take and show move, in the order of the project's fields; the seven lists
// come last, so a take stopped by a duration box leaves their fields as they were.
const std::vector<FieldBinding>& formBindings();

// The object name of the control that a finding about `field` puts the cursor into: of the
// field's rows the one the seller sets the value with (a list before a check box before a text
// box before a colour's button before a duration); "generateButton" for the page as a whole;
// empty for a field without a control of the form (the seller's number, set in a menu).
QString fieldControl(PageField field);

// Moves the project between the controls of a form and the record, driven by formBindings().
// Construction finds every row's control (the colour buttons too) among the form's own widgets
// and throws std::logic_error when one is missing or of another kind.
// Selects entry `index` of a list (an index outside it is ignored). Selecting from code never
// runs the list's own command; only a user's choice does.
void selectEntry(QComboBox* list, int index);

class FormBinder {
public:
    explicit FormBinder(QWidget* form);

    QWidget* control(const FieldBinding& binding) const;
    QPushButton* colorButton(const FieldBinding& binding) const; // ColorLabel rows only

    // Takes every bound control into the project, in table order. An over-long duration box
    // stops it: the message is shown, the box gets the focus, the fields after it keep their
    // values, and false is returned.
    bool take(AuctionProject& project);
    // Every control as it stands, unchecked: what the form holds when it closes.
    void takeAll(AuctionProject& project);
    // Shows the project; only controls whose value differs are touched, so a long description
    // keeps its caret and scroll position. A text that only grew is appended, not rewritten.
    // Lists are set without running their commands; an index they have no entry for is skipped.
    void show(const AuctionProject& project);
    // Calls `changed` with the row whenever one of the bound controls changes, by the user or by
    // show (a colour label changes only through show). Connections live as long as the controls.
    void watch(const std::function<void(const FieldBinding&)>& changed);

private:
    // What a multi-line box last matched, without a copy of it (a description may be 10 MB):
    // the field's size, a hash of its bytes and whether it ends in a CR, and the document's
    // revision at that moment. While the revision stands, the box shows that value.
    struct PlainTextState {
        std::size_t size = 0;
        std::size_t hash = 0;
        bool endsWithCr = false;
        int revision = -1;
        bool matches(std::string_view value) const;
        void remember(std::string_view value, int atRevision);
    };
    // The resolved controls of one row.
    struct Row {
        const FieldBinding* binding = nullptr;
        QWidget* control = nullptr;
        std::vector<QAbstractButton*> group;
        QPushButton* colorButton = nullptr;
        PlainTextState plainText;
    };

    const Row& row(const FieldBinding& binding) const;
    void takeOne(Row& row, AuctionProject& project);
    void showOne(Row& row, const AuctionProject& project);
    static void showDuration(QLineEdit* edit, const std::string& value);

    QWidget* form_;
    std::vector<Row> rows_;                            // one per formBindings() row, in its order
    std::function<void(const FieldBinding&)> changed_; // set by watch
};

} // namespace targomat
