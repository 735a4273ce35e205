// SPDX-License-Identifier: GPL-3.0-or-later
// The form's undo history: steps of any kind, typing merged per box, the saved mark, the limits.

#include "model/AuctionProject.h"
#include "model/ProjectHistory.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace targomat;
using Change = ProjectHistory::Change;

TEST(ProjectHistory, UndoAndRedoWalkEveryKindOfChange) {
    AuctionProject form = startupProject();
    ProjectHistory history(form);
    std::vector<AuctionProject> states{form};
    const auto step = [&](auto change, Change kind) {
        change(form);
        EXPECT_TRUE(history.record(form, kind));
        states.push_back(form);
    };
    step([](AuctionProject& p) { p.scheme = 3, p.backgroundColor = "#FFFFFF"; }, Change::Command);
    step([](AuctionProject& p) { p.description += "<br>"; }, Change::Command);
    step([](AuctionProject& p) { p.gradient = false; }, Change::Typing);
    step([](AuctionProject& p) { p.description.insert(0, "Nowy "); }, Change::Typing);
    step([](AuctionProject& p) { p.keywords = "rower "; }, Change::Command);
    EXPECT_FALSE(history.record(form, Change::Typing)); // nothing changed

    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(history.undo(form));
        EXPECT_EQ(form, states[i - 1]) << "undo to state " << i - 1;
    }
    EXPECT_FALSE(history.undo(form));
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(history.redo(form));
        EXPECT_EQ(form, states[i]) << "redo to state " << i;
    }
    EXPECT_FALSE(history.redo(form));

    // A new change after an undo drops what was undone.
    ASSERT_TRUE(history.undo(form));
    form.phone = "123";
    EXPECT_TRUE(history.record(form, Change::Typing));
    EXPECT_FALSE(history.canRedo());
}

// Typing in one box is one step however it was typed (appended, inserted, deleted, replaced);
// another box, a command or an undo in between start a new one.
TEST(ProjectHistory, TypingInOneBoxIsOneStep) {
    std::mt19937 random(7);
    AuctionProject form = startupProject();
    form.description = "Rower w dobrym stanie, mało używany.";
    ProjectHistory history(form);
    const AuctionProject before = form;
    for (int edit = 0; edit < 300; ++edit) {
        std::string& text = form.description;
        const std::size_t at = random() % (text.size() + 1);
        const std::size_t cut = std::min<std::size_t>(random() % 4, text.size() - at);
        text.replace(at, cut, std::string(random() % 3, static_cast<char>('a' + random() % 26)));
        history.record(form, Change::Typing);
    }
    EXPECT_EQ(history.stepCount(), 1u);
    const AuctionProject typed = form;
    ASSERT_TRUE(history.undo(form));
    EXPECT_EQ(form, before);
    ASSERT_TRUE(history.redo(form));
    EXPECT_EQ(form, typed);

    form.phone = "1";
    history.record(form, Change::Typing);
    form.phone = "12";
    history.record(form, Change::Typing);
    form.description += "<br>";
    history.record(form, Change::Command);
    form.description += "x";
    history.record(form, Change::Typing);
    history.endTyping();
    form.description += "y";
    history.record(form, Change::Typing);
    EXPECT_EQ(history.stepCount(), 5u);

    // Typed and taken back again (a box's own undo): no step is left, and nothing is unsaved.
    ProjectHistory fresh(form);
    form.phone += "x";
    fresh.record(form, Change::Typing);
    form.phone.pop_back();
    EXPECT_TRUE(fresh.record(form, Change::Typing));
    EXPECT_EQ(fresh.stepCount(), 0u);
    EXPECT_TRUE(fresh.isClean());
}

TEST(ProjectHistory, TheSavedMarkFollowsTheSteps) {
    AuctionProject form = startupProject();
    ProjectHistory history(form);
    EXPECT_TRUE(history.isClean());
    form.mainHeader = "a";
    history.record(form, Change::Typing);
    EXPECT_FALSE(history.isClean());
    history.markClean();
    form.mainHeader = "ab"; // typing after a save is a step of its own
    history.record(form, Change::Typing);
    EXPECT_EQ(history.stepCount(), 2u);
    EXPECT_FALSE(history.isClean());
    history.undo(form);
    EXPECT_TRUE(history.isClean());
    history.undo(form);
    EXPECT_FALSE(history.isClean());
    form.mainHeader = "inny"; // the saved state can no longer be reached
    history.record(form, Change::Command);
    history.undo(form);
    EXPECT_FALSE(history.isClean());
    history.reset(form);
    EXPECT_TRUE(history.isClean());
    EXPECT_FALSE(history.canUndo());
}

// A long description costs only what changed; steps beyond the limits go, the oldest first.
TEST(ProjectHistory, LimitsDropTheOldestSteps) {
    AuctionProject form = startupProject();
    form.description = std::string(1 << 20, 'x');
    ProjectHistory history(form);
    for (std::size_t i = 0; i < ProjectHistory::MaxSteps + 5; ++i) {
        form.description += "<br>";
        history.record(form, Change::Command);
    }
    EXPECT_EQ(history.stepCount(), ProjectHistory::MaxSteps);
    while (history.undo(form)) {
    }
    EXPECT_EQ(form.description.size(), (1u << 20) + 5 * 4);

    const std::size_t big = ProjectHistory::MaxBytes / 3 + 1;
    for (char c : {'a', 'b', 'c', 'd'}) {
        form.description = std::string(big, c);
        history.record(form, Change::Command);
    }
    std::size_t undone = 0;
    while (history.undo(form))
        ++undone;
    EXPECT_LT(undone, 4u);
}
