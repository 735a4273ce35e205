// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/AuctionProject.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace targomat {

// The form's undo history. A step keeps only what changed, field by field, and of a changed text
// only the part between its unchanged beginning and end, so a word typed into a description of
// 10 MB costs the word, not the description. The recorded state is a copy of the project as it
// stood at the last record.
//
// Typing steps merge: a record that changes nothing but one text, as the step before it did
// (also a typing step of that text), extends that step, so typing in one box is undone at once.
// A command's step never merges, and typing after a command starts a step of its own.
class ProjectHistory {
public:
    // Typing: what was typed, chosen or ticked between commands. TypingBeforeCommand: the same
    // at the start of a command, but only the texts; a list's choice or a box's tick that the
    // command acts on (a scheme and its colours) goes into the command's step.
    enum class Change { Typing, TypingBeforeCommand, Command };

    // Steps beyond these limits are forgotten, the oldest first.
    static constexpr std::size_t MaxSteps = 200;
    static constexpr std::size_t MaxBytes = std::size_t{64} * 1024 * 1024;

    explicit ProjectHistory(const AuctionProject& start = AuctionProject());

    // Forgets every step: `state` is recorded and counts as saved.
    void reset(const AuctionProject& state);
    // Compares `now` with the recorded state and records the difference as a step (any steps
    // undone before are dropped). False when nothing changed.
    bool record(const AuctionProject& now, Change kind);

    bool canUndo() const { return position_ > 0; }
    bool canRedo() const { return position_ < steps_.size(); }
    // Moves one step back or forward: `project` and the recorded state become the state there.
    // The fields the history does not follow (the seller's number) are left in `project`.
    bool undo(AuctionProject& project);
    bool redo(AuctionProject& project);
    // The next typing step starts anew instead of extending the last one.
    void endTyping() { typingOpen_ = false; }

    // Saved: the recorded state is the one last marked (at a save, an opening, a reset).
    bool isClean() const { return clean_ && *clean_ == position_; }
    void markClean() { clean_ = position_; }

    const AuctionProject& recorded() const { return recorded_; }
    std::size_t stepCount() const { return steps_.size(); }

private:
    // One text's change: the part from `at` of `removedSize` bytes became one of
    // `insertedSize` bytes. Only the side that is not in the recorded state is kept: the old part
    // while the step is done, the new part once it is undone.
    struct TextChange {
        std::size_t field = 0; // index into the table of text fields
        std::size_t at = 0;    // where the two values first differ
        std::size_t removedSize = 0;
        std::size_t insertedSize = 0;
        std::string kept;
    };
    struct NumberChange {
        std::size_t field = 0; // index into the table of number fields (options count as 0/1)
        int before = 0;
        int after = 0;
    };
    struct Step {
        std::vector<TextChange> texts;
        std::vector<NumberChange> numbers;
        std::size_t bytes() const;
    };

    Step difference(const AuctionProject& from, const AuctionProject& to, bool numbers) const;
    // Undoes or redoes `step` on the recorded state, swapping what each change keeps.
    void apply(Step& step, bool forward);
    // Brings the recorded state to `now` by the changes of `step` (found between the two).
    void follow(const Step& step, const AuctionProject& now);
    // Extends `last` (from A to the recorded state B) by `next` (from B to C): one change from A
    // to C of the same field. False when the two cancel out.
    bool merge(TextChange& last, const TextChange& next, const AuctionProject& now) const;
    void trim();

    AuctionProject recorded_;
    std::vector<Step> steps_;
    std::size_t position_ = 0; // steps before it are done, the ones from it on undone
    std::optional<std::size_t> clean_ = 0;
    bool typingOpen_ = false; // the last step is a typing step that may grow
};

} // namespace targomat
