// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/common/Interaction.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

namespace targomat::testing {

// Records every message and answers the file dialogs from queues (an empty queue cancels).
class ScriptedInteraction : public Interaction {
public:
    struct Message {
        QString text;
        QString title;
        bool error = false;
    };
    std::deque<QString> openAnswers;
    std::deque<QString> saveAnswers;
    std::deque<bool> confirmAnswers; // an empty queue cancels
    std::vector<Message> messages;   // the questions asked too
    QStringList filters;
    // Questions asked, and their answers from the queue ("Tak" when it is empty).
    QStringList questions;
    std::deque<bool> answers;
    // The choices of choose(), by index; an empty queue cancels (-1). Asked as messages too.
    std::deque<int> choices;

    void showMessage(QWidget* parent, const QString& text, const QString& title,
                     bool error) override;
    bool askYesNo(QWidget* parent, const QString& text, const QString& title) override;
    bool confirm(QWidget* parent, const QString& text, const QString& title,
                 const QString& act) override;
    int choose(QWidget* parent, const QString& text, const QString& title,
               const QStringList& choices) override;
    QString openFileName(QWidget* parent, const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& filter) override;
    // Forgets the messages, the filters asked for and the answers not used.
    void clear();
};

// Installs an interaction (nullptr: the real dialogs) for the guard's lifetime and then puts back
// the one installed before, so guards nest.
class InteractionScope {
public:
    explicit InteractionScope(Interaction* replacement) : previous_(setInteraction(replacement)) {}
    ~InteractionScope() { setInteraction(previous_); }
    InteractionScope(const InteractionScope&) = delete;
    InteractionScope& operator=(const InteractionScope&) = delete;

private:
    Interaction* previous_;
};

// A scripted interaction installed for as long as it lives: a test object holds one, so no test
// can reach a real dialog.
class ScriptedScope : public ScriptedInteraction {
public:
    ScriptedScope() = default;

private:
    InteractionScope scope_{this};
};

} // namespace targomat::testing
