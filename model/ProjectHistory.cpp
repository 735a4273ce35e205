// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/ProjectHistory.h"

#include "model/ProjectField.h"

#include <algorithm>
#include <array>
#include <utility>

namespace targomat {
namespace {

// Keeps the undo and redo steps of a project as differences between states instead of whole
// copies. recorded_ is the state the history stands at, and position_ counts the steps that lead
// to it: earlier ones can be undone, later ones redone. record() compares a project with
// recorded_, then either widens the last typing step or appends a new one, and trims the list.
// undo() and redo() apply one step to recorded_ and copy the result out. The tables below decide
// which fields take part; a field missing from them is not followed.
#define TARGOMAT_FIELD(member) projectField([](auto& p) -> auto& { return p.member; })

// Every text of the form the history follows; the seller's number is a setting with a file of
// its own and is not undone.
const std::array<ProjectField<std::string>, 27> TextFields = {
    TARGOMAT_FIELD(pageEnterTransition.duration),
    TARGOMAT_FIELD(pageExitTransition.duration),
    TARGOMAT_FIELD(siteEnterTransition.duration),
    TARGOMAT_FIELD(siteExitTransition.duration),
    TARGOMAT_FIELD(backgroundColor),
    TARGOMAT_FIELD(activeLinkColor),
    TARGOMAT_FIELD(visitedLinkColor),
    TARGOMAT_FIELD(tableBorderColor),
    TARGOMAT_FIELD(tableTextColor),
    TARGOMAT_FIELD(headerTextColor),
    TARGOMAT_FIELD(mainHeaderTextColor),
    TARGOMAT_FIELD(mainHeader),
    TARGOMAT_FIELD(descriptionHeader),
    TARGOMAT_FIELD(tableFillColor),
    TARGOMAT_FIELD(description),
    TARGOMAT_FIELD(phone),
    TARGOMAT_FIELD(messengerNumber),
    TARGOMAT_FIELD(accountNumber),
    TARGOMAT_FIELD(terms),
    TARGOMAT_FIELD(shippingCosts[0]),
    TARGOMAT_FIELD(shippingCosts[1]),
    TARGOMAT_FIELD(shippingCosts[2]),
    TARGOMAT_FIELD(shippingCosts[3]),
    TARGOMAT_FIELD(descriptionTextColor),
    TARGOMAT_FIELD(mainHeaderBackgroundColor),
    TARGOMAT_FIELD(rightClickMessage),
    TARGOMAT_FIELD(keywords),
};

const std::array<ProjectField<int>, 8> IndexFields = {
    TARGOMAT_FIELD(pageEnterTransition.effect),
    TARGOMAT_FIELD(pageExitTransition.effect),
    TARGOMAT_FIELD(siteEnterTransition.effect),
    TARGOMAT_FIELD(siteExitTransition.effect),
    TARGOMAT_FIELD(layout),
    TARGOMAT_FIELD(backgroundImage),
    TARGOMAT_FIELD(banner),
    TARGOMAT_FIELD(scheme),
};

const std::array<ProjectField<bool>, 5> OptionFields = {
    TARGOMAT_FIELD(insertGallery),   TARGOMAT_FIELD(askSellerLink), TARGOMAT_FIELD(gradient),
    TARGOMAT_FIELD(blockRightClick), TARGOMAT_FIELD(useKeywords),
};

#undef TARGOMAT_FIELD

// Number fields: the list indexes first, then the options as 0 and 1.
constexpr std::size_t NumberCount = IndexFields.size() + OptionFields.size();

// Fields 0 to 7 are the indexes and 8 to 12 the options, so field 9 reads OptionFields[1],
// askSellerLink. `field` must be below NumberCount.
int numberOf(const AuctionProject& project, std::size_t field) {
    if (field < IndexFields.size())
        return IndexFields[field](project);
    return OptionFields[field - IndexFields.size()](project) ? 1 : 0;
}

void setNumber(AuctionProject& project, std::size_t field, int value) {
    if (field < IndexFields.size())
        IndexFields[field](project) = value;
    else
        OptionFields[field - IndexFields.size()](project) = value != 0;
}

} // namespace

// An estimate for the limit in trim(): it counts the length of the kept texts, not the capacity of
// their buffers.
std::size_t ProjectHistory::Step::bytes() const {
    std::size_t total = sizeof(Step) + numbers.size() * sizeof(NumberChange);
    for (const TextChange& change : texts)
        total += sizeof(TextChange) + change.kept.size();
    return total;
}

ProjectHistory::ProjectHistory(const AuctionProject& start) : recorded_(start) {}

void ProjectHistory::reset(const AuctionProject& state) {
    recorded_ = state;
    steps_.clear();
    position_ = 0;
    // The new state counts as the saved one, at position 0.
    clean_ = 0;
    typingOpen_ = false;
}

// Each changed text yields one change, the single range between the common start and the common
// end. With `numbers` false, changed indexes and options are left out.
ProjectHistory::Step ProjectHistory::difference(const AuctionProject& from,
                                                const AuctionProject& to, bool numbers) const {
    Step step;
    for (std::size_t field = 0; field < TextFields.size(); ++field) {
        const std::string& before = TextFields[field](from);
        const std::string& after = TextFields[field](to);
        if (before == after)
            continue;
        // "abcd" to "abXd" has head 2 and tail 1, so one character is removed and one inserted at
        // 2.
        const std::size_t shorter = std::min(before.size(), after.size());
        const std::size_t head = static_cast<std::size_t>(
            std::mismatch(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(shorter),
                          after.begin())
                .first -
            before.begin());
        std::size_t tail = 0;
        // The bound keeps the tail from overlapping the head: "aa" to "aaa" has head 2, which
        // leaves no room for a tail, and becomes one insertion at 2.
        while (tail < shorter - head &&
               before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
            ++tail;
        const std::size_t removed = before.size() - head - tail;
        // Only the removed text is stored. The inserted one needs just its length, because apply()
        // can take it from recorded_ when the step is undone.
        step.texts.push_back(
            {field, head, removed, after.size() - head - tail, before.substr(head, removed)});
    }
    for (std::size_t field = 0; numbers && field < NumberCount; ++field)
        if (numberOf(from, field) != numberOf(to, field))
            step.numbers.push_back({field, numberOf(from, field), numberOf(to, field)});
    return step;
}

// Swaps the text in place with the kept one, so the same step serves the opposite direction next
// time. Undoing "ab" to "abc" takes out "c" and keeps it for redo. recorded_ must be exactly at
// the step's near side, or the offsets point to the wrong text.
void ProjectHistory::apply(Step& step, bool forward) {
    for (TextChange& change : step.texts) {
        std::string& value = TextFields[change.field](recorded_);
        const std::size_t present = forward ? change.removedSize : change.insertedSize;
        std::string taken = value.substr(change.at, present);
        value.replace(change.at, present, change.kept);
        change.kept = std::move(taken);
    }
    for (const NumberChange& change : step.numbers)
        setNumber(recorded_, change.field, forward ? change.after : change.before);
}

// Brings recorded_ forward for a fresh step, whose inserted text still has to be read from `now`.
// Only fields named in the step are copied, so a difference left out of it is found by the next
// record().
void ProjectHistory::follow(const Step& step, const AuctionProject& now) {
    for (const TextChange& change : step.texts)
        TextFields[change.field](recorded_).replace(change.at, change.removedSize,
                                                    TextFields[change.field](now), change.at,
                                                    change.insertedSize);
    for (const NumberChange& change : step.numbers)
        setNumber(recorded_, change.field, change.after);
}

bool ProjectHistory::merge(TextChange& last, const TextChange& next,
                           const AuctionProject& now) const {
    // Both changes in the coordinates of the recorded value B: `last` made [last.at, lastEnd)
    // of B, `next` replaces [next.at, nextEnd) of B. Outside the union of the two ranges, A, B and
    // C agree, so the union, mapped back to A and on to C, is the whole change.
    const std::string& b = TextFields[last.field](recorded_);
    const std::size_t lastEnd = last.at + last.insertedSize;
    const std::size_t nextEnd = next.at + next.removedSize;
    const std::size_t from = std::min(last.at, next.at);
    const std::size_t to = std::max(lastEnd, nextEnd);
    // Rebuilds the text of A over the union: what B has before the last change, what that change
    // removed, and what B has after it. It reads last.at and last.kept, so both are overwritten
    // only afterwards.
    std::string removed = b.substr(from, last.at - from);
    removed += last.kept;
    removed.append(b, lastEnd, to - lastEnd);
    // With B "ab" typed as one change at 0 and "c" added at 2, the union is 0 to 2 and the new
    // length is 2 + 1 + 0 = 3.
    last.insertedSize = (next.at - from) + next.insertedSize + (to - nextEnd);
    last.at = from;
    last.removedSize = removed.size();
    last.kept = std::move(removed);
    // False means that `now` holds the same text in this range as A did, so the two changes cancel
    // out.
    return TextFields[last.field](now).compare(last.at, last.insertedSize, last.kept) != 0;
}

bool ProjectHistory::record(const AuctionProject& now, Change kind) {
    // For TypingBeforeCommand, changed numbers stay out of the step and out of recorded_, so the
    // following record() can put them into the command's own step.
    Step step = difference(recorded_, now, kind != Change::TypingBeforeCommand);
    if (step.texts.empty() && step.numbers.empty())
        return false;
    const bool typing = kind != Change::Command && step.numbers.empty() && step.texts.size() == 1;
    // A step is widened only if it is the last one, nothing is undone, and both changes touch the
    // same single text. While isClean() holds, a new step starts instead, so that state keeps its
    // own position.
    if (typing && typingOpen_ && position_ == steps_.size() && !steps_.empty() &&
        steps_.back().texts.size() == 1 && steps_.back().texts[0].field == step.texts[0].field &&
        !isClean()) {
        // merge() needs recorded_ as it was before this change, so follow() must come second.
        const bool changed = merge(steps_.back().texts[0], step.texts[0], now);
        follow(step, now);
        if (!changed) { // typed and taken back: no step is left
            steps_.pop_back();
            position_ = steps_.size();
            typingOpen_ = false;
            return true;
        }
    } else {
        if (clean_ && *clean_ > position_)
            clean_.reset(); // the saved state was undone and is now out of reach
        // A new change after an undo drops the steps that could have been redone.
        steps_.resize(position_);
        // Must run before the step is moved into the list.
        follow(step, now);
        steps_.push_back(std::move(step));
        position_ = steps_.size();
    }
    typingOpen_ = typing;
    // Needed after a merge as well, since the widened step may keep more text.
    trim();
    return true;
}

// Counts the steps to drop from the oldest end, then erases them at once. The newest step stays
// even if it alone exceeds MaxBytes.
void ProjectHistory::trim() {
    std::size_t bytes = 0;
    for (const Step& step : steps_)
        bytes += step.bytes();
    std::size_t dropped = 0;
    while (steps_.size() - dropped > 1 &&
           (steps_.size() - dropped > MaxSteps || bytes > MaxBytes)) {
        bytes -= steps_[dropped].bytes();
        ++dropped;
    }
    if (dropped == 0)
        return;
    steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(dropped));
    position_ -= std::min(position_, dropped);
    // Positions shift with the erased steps: with 2 dropped, a clean position of 5 becomes 3 and 2
    // becomes 0, while 1 can no longer be reached by undoing.
    if (clean_)
        clean_ = *clean_ >= dropped ? std::optional<std::size_t>(*clean_ - dropped) : std::nullopt;
}

// Replaces the whole project with recorded_, so a caller must record pending edits first or they
// are lost.
bool ProjectHistory::undo(AuctionProject& project) {
    if (!canUndo())
        return false;
    --position_;
    apply(steps_[position_], false);
    typingOpen_ = false;
    // The history does not follow sellerId, so the one in recorded_ may be out of date; the
    // caller's value is carried over.
    const std::int32_t sellerId = project.sellerId;
    project = recorded_;
    project.sellerId = sellerId;
    return true;
}

bool ProjectHistory::redo(AuctionProject& project) {
    if (!canRedo())
        return false;
    // The step to redo stands at position_ itself, so it is applied before the position moves, the
    // reverse of undo().
    apply(steps_[position_], true);
    ++position_;
    typingOpen_ = false;
    const std::int32_t sellerId = project.sellerId;
    project = recorded_;
    project.sellerId = sellerId;
    return true;
}

} // namespace targomat
