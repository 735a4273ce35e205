// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/AuctionProject.h"
#include "model/ProjectField.h"

#include <functional>
#include <string>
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

// One row of the binding table: the control (by object name), its kind and the project field.
struct FieldBinding {
    const char* control = nullptr;
    BindingKind kind = BindingKind::LineEdit;
    ProjectField<std::string> text;    // Duration, LineEdit, PlainText, ColorLabel
    ProjectField<bool> flag;           // Check
    ProjectField<int> index;           // RadioGroup, List
    std::vector<const char*> group;    // RadioGroup: the buttons in value order
    const char* colorButton = nullptr; // ColorLabel: the button that picks this colour
};

// Every control that take and show move, in the order of the project's fields; the seven lists
// come last, so a take stopped by a duration box leaves their fields as they were.
const std::vector<FieldBinding>& formBindings();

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
    struct PlainTextState {
        std::string synced; // the field's value when the control last matched it
        int revision = -1;  // the document's revision at that moment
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
    static const std::string& plainTextValue(QPlainTextEdit* edit, PlainTextState& state);
    static void showDuration(QLineEdit* edit, const std::string& value);

    QWidget* form_;
    std::vector<Row> rows_;                            // one per formBindings() row, in its order
    std::function<void(const FieldBinding&)> changed_; // set by watch
};

} // namespace targomat
