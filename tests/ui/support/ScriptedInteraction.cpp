// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/ScriptedInteraction.h"

namespace targomat::testing {
namespace {

// Stands in for the dialogs: each call records what was asked, then takes the next scripted answer
// from the front of that question's own queue. An empty queue gives a fixed answer instead of
// failing: a null file name, yes from askYesNo, no from confirm and -1 from choose. Tests fill the
// public queues before they act and read the records afterwards, and clear() empties both.
QString nextAnswer(std::deque<QString>& answers) {
    if (answers.empty())
        return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace

void ScriptedInteraction::showMessage(QWidget*, const QString& text, const QString& title,
                                      bool error) {
    messages.push_back({text, title, error});
}

// Goes to `questions`, not `messages`, so a test that expects no messages is not disturbed by it.
// An empty queue means yes here, the opposite of confirm().
bool ScriptedInteraction::askYesNo(QWidget*, const QString& text, const QString&) {
    questions << text;
    if (answers.empty())
        return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

bool ScriptedInteraction::confirm(QWidget*, const QString& text, const QString& title,
                                  const QString&) {
    messages.push_back({text, title, false});
    if (confirmAnswers.empty())
        return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

int ScriptedInteraction::choose(QWidget*, const QString& text, const QString& title,
                                const QStringList&) {
    messages.push_back({text, title, false});
    if (choices.empty())
        return -1;
    const int choice = choices.front();
    choices.pop_front();
    return choice;
}

QString ScriptedInteraction::openFileName(QWidget*, const QString& filter) {
    filters << filter;
    return nextAnswer(openAnswers);
}

QString ScriptedInteraction::saveFileName(QWidget*, const QString& filter) {
    filters << filter;
    return nextAnswer(saveAnswers);
}

void ScriptedInteraction::clear() {
    openAnswers.clear();
    saveAnswers.clear();
    confirmAnswers.clear();
    messages.clear();
    filters.clear();
    questions.clear();
    answers.clear();
    choices.clear();
}

} // namespace targomat::testing
