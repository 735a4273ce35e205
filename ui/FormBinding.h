#pragma once

#include "model/AuctionProject.h"
#include "model/ProjectField.h"

#include <QHash>

#include <string>
#include <vector>

class QWidget;
class QLineEdit;
class QPlainTextEdit;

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
};

// One row of the binding table: control id, kind and the project field it edits.
struct FieldBinding {
    int controlId = 0;
    BindingKind kind = BindingKind::LineEdit;
    ProjectField<std::string> text; // Duration, LineEdit, PlainText, ColorLabel
    ProjectField<bool> flag;        // Check
    ProjectField<int> index;        // RadioGroup
    std::vector<int> groupIds;      // RadioGroup: the buttons in control order
    int colorButtonId = 0;          // ColorLabel: the button that picks this colour in the palette
};

// Every control that take and show move, in the order of the project's fields.
const std::vector<FieldBinding>& formBindings();

// Moves the project between the controls of a form and the record, driven by formBindings().
// Controls are found by their controlId property.
class FormBinder {
public:
    explicit FormBinder(QWidget* form);

    QWidget* control(int controlId) const;

    // Takes every bound control into the project, in table order. An over-long duration box
    // stops it: the message is shown, the box gets the focus, the fields after it keep their
    // values, and false is returned.
    bool take(AuctionProject& project);
    // Shows the project; only controls whose value differs are touched, so a long description
    // keeps its caret and scroll position. A text that only grew is appended, not rewritten.
    void show(const AuctionProject& project);

private:
    struct PlainTextState {
        std::string synced; // the field's value when the control last matched it
        int revision = -1;  // the document's revision at that moment
    };

    void takeOne(const FieldBinding& binding, AuctionProject& project);
    void showOne(const FieldBinding& binding, const AuctionProject& project);
    const std::string& plainTextValue(QPlainTextEdit* edit, PlainTextState& state);
    void showDuration(QLineEdit* edit, const std::string& value);

    QWidget* form_;
    QHash<int, QWidget*> controls_;
    QHash<int, PlainTextState> plainTexts_;
};

} // namespace targomat
