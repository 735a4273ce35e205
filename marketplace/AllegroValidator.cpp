// SPDX-License-Identifier: GPL-3.0-or-later
// Checks a sections description against Allegro's rules. The TEXT items are read strictly, the
// way Allegro reads them: nothing is repaired, every breach is a finding.

#include "marketplace/AllegroDescription.h"
#include "marketplace/AllegroRules.h"
#include "marketplace/Figures.h"
#include "marketplace/HtmlTree.h"
#include "model/Cp1250.h"
#include "model/Text.h"

#include <algorithm>
#include <set>

namespace targomat::allegro {
namespace {

// Turns a sections description into a list of findings: first the limits on the whole, then the
// make-up of each section, then its items. validate is the entry point; for a TEXT item it runs a
// TextChecker, which walks the HTML once from left to right, each handler taking an index and
// returning the next one to read. Open elements sit on a stack whose bottom entry stands for the
// top level of the text. The checker appends to validate's own list, and reading goes on after a
// breach except for invalid UTF-8 or a tag with no >, which end that item's reading early. Limits,
// elements and nesting come from the rules tables.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// ASCII only and independent of the locale, so no byte of a multi-byte UTF-8 character passes for
// part of a tag name or reference.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Turns the blank-delimited child list of a rule into the form used in messages: " b p " gives "b,
// p", and an empty list gives an empty string.
std::string allowedList(std::string_view children) {
    std::string list;
    for (std::size_t at = 0; at < children.size();) {
        const std::size_t start = children.find_first_not_of(' ', at);
        // Reached at the trailing blank that ends a non-empty list in the table, where no further
        // name follows.
        if (start == std::string_view::npos)
            break;
        // With no blank after the last name, end is npos: substr then takes the rest and the loop
        // stops, so a list without its trailing blank still works here.
        const std::size_t end = children.find(' ', start);
        if (!list.empty())
            list += ", ";
        list += children.substr(start, end - start);
        at = end;
    }
    return list;
}

// Built from the table, so the message follows a change of the rules. The entry with the empty
// name is the top level of a text, not a tag, and is skipped.
std::string allTags() {
    std::string list;
    for (const rules::ElementRule& rule : rules::Elements)
        if (!rule.name.empty())
            list += (list.empty() ? "" : ", ") + std::string(rule.name);
    return list;
}

std::string allEntities() {
    std::string list;
    for (std::string_view entity : rules::NamedEntities)
        list += (list.empty() ? "&" : " &") + std::string(entity) + ";";
    return list;
}

// The empty name is the stack's bottom entry; it gets its own wording, since "w <>" would tell the
// reader nothing.
std::string placeName(std::string_view element) {
    return element.empty() ? std::string("na najwyższym poziomie tekstu")
                           : "w <" + std::string(element) + ">";
}

// Steps from character to character by the length decodeUtf8 returns. A length of 0 means a
// malformed sequence, and must end the loop because it would not move i forward. Empty text
// passes.
bool validUtf8(std::string_view text) {
    char32_t ignored = 0;
    for (std::size_t i = 0, length = 0; i < text.size(); i += length)
        if ((length = decodeUtf8(text, i, ignored)) == 0)
            return false;
    return true;
}

// One open element while a TEXT item is read.
struct Open {
    std::string name;
    // While such an element is innermost, the checks of what it holds and of its being empty are
    // skipped, so one unknown tag does not bring a string of follow-up findings.
    const rules::ElementRule* rule; // nullptr: not an allowed element (already reported)
    // Set by visible text or by any child element, even one that is not allowed there; close
    // reports an element that never got it.
    bool hasContent = false;
};

// Reads one TEXT item. It holds only a view of the content and a reference to the list of
// findings, so both must outlive it; validate uses it as a temporary within one statement.
class TextChecker {
public:
    TextChecker(std::string_view content, std::string where, std::string path,
                std::vector<ValidationFinding>& out)
        : content_(content), where_(std::move(where)), path_(std::move(path)), out_(out) {}

    void run() {
        // Checked before anything else, so the handlers can compare bytes for ASCII markup and the
        // two-byte U+00A0 without meeting broken sequences.
        if (!validUtf8(content_)) {
            report("Tekst nie jest poprawnym tekstem UTF-8.");
            return;
        }
        // The bottom entry carries the rule for the top level and stays until the end, so
        // stack_.back() is valid in every handler.
        stack_.push_back({"", rules::elementRule(""), false});
        std::size_t i = 0;
        // Each handler returns an index beyond the one it was given, which is what makes the loop
        // end.
        while (i < content_.size()) {
            const char c = content_[i];
            if (c == '<')
                i = tag(i);
            else if (c == '&')
                i = reference(i);
            else {
                if (c == '>')
                    report("Znak > poza znacznikiem; w tekście pisze się &gt;.");
                i = text(i);
            }
        }
        // Elements still open at the end of the text, innermost first. One that is also empty gets
        // a second finding from close.
        while (stack_.size() > 1) {
            if (stack_.back().rule != nullptr)
                report("Niezamknięty znacznik <" + stack_.back().name + ">.");
            close();
        }
        // The bottom entry never goes through close, so its emptiness is checked here. A text of
        // nothing but blanks or &nbsp; is empty too.
        if (!stack_.back().hasContent)
            report("Tekst jest pusty.");
    }

private:
    void report(std::string text, bool warning = false) {
        // Each message is given once per item, however often the breach recurs. Messages that
        // quote different samples or tags count as different.
        if (reported_.insert(text).second)
            out_.push_back({where_, path_, std::move(text), warning});
    }

    // Text up to the next markup; blanks only count as content where text is allowed anyway.
    std::size_t text(std::size_t i) {
        // The search starts at i + 1 because the character at i is already known to be text; it
        // may be a < or & that tag or reference has refused only when they step past it. With no
        // further markup, npos is cut down to the end of the content.
        const std::size_t end = std::min(content_.find_first_of("<&", i + 1), content_.size());
        bool visible = false;
        for (std::size_t k = i; k < end; ++k) {
            if (content_[k] == '>' && k != i)
                report("Znak > poza znacznikiem; w tekście pisze się &gt;.");
            // U+00A0 shows as a blank.
            if (content_.compare(k, 2, "\xC2\xA0") == 0) {
                // Steps over the second byte of U+00A0; the loop's own increment then leaves the
                // pair. Otherwise that byte would be taken for visible text.
                ++k;
                continue;
            }
            if (!isAsciiBlank(content_[k]))
                visible = true;
        }
        if (visible) {
            // Blanks alone do not set hasContent, so "<p> </p>" ends up reported as an empty <p>,
            // not as a warning about blanks.
            textSeen(std::string(content_.substr(i, std::min<std::size_t>(end - i, 30))));
        } else if (const Open& current = stack_.back();
                   current.rule != nullptr && !current.rule->text) {
            // Allegro drops it; an editor that shows the JSON keeps it, so it is worth a word.
            report("Odstęp (spacja lub nowy wiersz) między znacznikami " + placeName(current.name) +
                       ": Allegro go pomija.",
                   true);
        }
        return end;
    }

    void textSeen(const std::string& sample) {
        Open& current = stack_.back();
        // Set even where text is not allowed, so a <ul> holding bare text is reported for the text
        // and not also as empty.
        current.hasContent = true;
        if (current.rule != nullptr && !current.rule->text) {
            std::string allowed = allowedList(current.rule->children);
            report("Tekst \"" + sample + "\" " + placeName(current.name) +
                   "; dozwolone są tam tylko znaczniki: " + allowed + ".");
        }
    }

    // Reads a character reference starting at the & and returns the index after its semicolon. For
    // "&#x41;" k passes "#x", digits is 3, k stops at the semicolon at 5, and 6 is returned.
    std::size_t reference(std::size_t i) {
        std::size_t k = i + 1;
        bool ok = false;
        std::string name;
        if (k < content_.size() && content_[k] == '#') {
            ++k;
            const bool hex = k < content_.size() && (content_[k] == 'x' || content_[k] == 'X');
            if (hex)
                ++k;
            const std::size_t digits = k;
            while (k < content_.size() && (hex ? isHexDigit(content_[k]) : isDigit(content_[k])))
                ++k;
            // At least one digit is required, so "&#;" fails and is handled as a bare &.
            ok = k > digits && k < content_.size() && content_[k] == ';';
        } else {
            while (k < content_.size() && (isLetter(content_[k]) || isDigit(content_[k])))
                ++k;
            name = std::string(content_.substr(i + 1, k - i - 1));
            ok = !name.empty() && k < content_.size() && content_[k] == ';';
            // A well-formed name outside the list is reported but still consumed whole, so its &
            // is not reported a second time as a bare one.
            if (ok && !rules::isAllowedEntity(name)) {
                report("Encja &" + name + "; jest niedozwolona; Allegro przyjmuje tylko " +
                       allEntities() + " i odwołania liczbowe.");
            }
        }
        if (!ok) {
            report("Znak & poza encją; w tekście pisze się &amp;.");
            textSeen("&");
            // Only the & is consumed, whatever k has passed, so the characters after it are read
            // again as ordinary text.
            return i + 1;
        }
        // &nbsp; shows as a blank and, like the U+00A0 character, does not count as content. For a
        // numeric reference name stays empty, so it does count.
        if (name != "nbsp")
            textSeen(std::string(content_.substr(i, k + 1 - i)));
        return k + 1;
    }

    // Reads markup starting at the < and returns the index after it. Tag names are compared
    // exactly as written, so <P> is not the <p> of the table.
    std::size_t tag(std::size_t i) {
        const std::size_t end = content_.find('>', i);
        const std::size_t next = i + 1;
        if (next < content_.size() && content_[next] == '!') {
            report("Komentarze i deklaracje (<!...>) są niedozwolone.");
            // A comment ends at its "-->", not at the first >, so "<!-- a > b -->" is skipped
            // whole. Searching from next + 3 keeps the opening dashes from serving as the closing
            // ones. A declaration or an unclosed comment falls back to the first >.
            const std::size_t commentEnd = content_.compare(next, 3, "!--") == 0
                                               ? content_.find("-->", next + 3)
                                               : std::string_view::npos;
            if (commentEnd != std::string_view::npos)
                return commentEnd + 3;
            return end == std::string_view::npos ? content_.size() : end + 1;
        }
        const bool closing = next < content_.size() && content_[next] == '/';
        const std::size_t nameStart = closing ? next + 1 : next;
        std::size_t nameEnd = nameStart;
        while (nameEnd < content_.size() &&
               (isLetter(content_[nameEnd]) || isDigit(content_[nameEnd])))
            ++nameEnd;
        // A name must start with a letter, so "2 < 3" or "<3" is a stray < in the text. The length
        // test comes first and keeps nameStart from being read past the end.
        if (nameEnd == nameStart || !isLetter(content_[nameStart])) {
            report("Znak < poza znacznikiem; w tekście pisze się &lt;.");
            textSeen("<");
            return i + 1;
        }
        if (end == std::string_view::npos) {
            report("Znacznik bez zamykającego znaku >.");
            // Skips the rest of the content: with no > left, nothing after this point can be a
            // complete tag. Elements opened earlier are still reported by run.
            return content_.size();
        }
        const std::string name(content_.substr(nameStart, nameEnd - nameStart));
        std::string_view rest = content_.substr(nameEnd, end - nameEnd);
        // Only an opening tag can close itself; in "</p/>" the slash stays in rest and makes the
        // closing tag malformed.
        const bool selfClosing = !closing && !rest.empty() && rest.back() == '/';
        if (selfClosing)
            rest.remove_suffix(1);
        bool attributes = false;
        // Anything but blanks between the name and the > counts as attributes, so "<p >" and "</p
        // >" pass.
        for (char c : rest)
            attributes = attributes || !isAsciiBlank(c);
        if (closing) {
            if (attributes)
                report("Nieprawidłowe zamknięcie </" + name + ">.");
            // A malformed closing tag still closes its element; otherwise the element would be
            // reported as unclosed as well.
            closeTag(name);
            return end + 1;
        }
        openTag(name, attributes);
        // Opened and closed at once, so an allowed element written as "<p/>" is reported as empty.
        if (selfClosing)
            closeTag(name);
        return end + 1;
    }

    void openTag(const std::string& name, bool attributes) {
        const rules::ElementRule* rule = rules::elementRule(name);
        // This reference must not be used after the push_back below, which may move the stack's
        // entries.
        Open& parent = stack_.back();
        parent.hasContent = true;
        if (rule == nullptr)
            report("Znacznik <" + name +
                   "> jest niedozwolony; Allegro przyjmuje tylko: " + allTags() + ".");
        else if (parent.rule != nullptr && !rules::allowsChild(*parent.rule, name))
            report("Znacznik <" + name + "> " + placeName(parent.name) +
                   (parent.rule->children.empty()
                        ? "; tam dozwolony jest tylko tekst."
                        : "; dozwolone są tam tylko: " + allowedList(parent.rule->children) + "."));
        if (attributes)
            report("Znacznik <" + name + "> ma atrybuty; Allegro nie przyjmuje żadnych atrybutów.");
        // Pushed even when the element is not allowed, so that its closing tag finds a match.
        stack_.push_back({name, rule, false});
    }

    void closeTag(const std::string& name) {
        // depth is an index plus one. With <p><b> open, "</p>" goes from 3 to 2, where stack_[1]
        // is the p; reaching 1 means that only the bottom entry is left and nothing matches.
        std::size_t depth = stack_.size();
        while (depth > 1 && stack_[depth - 1].name != name)
            --depth;
        if (depth <= 1) {
            report("Zamknięcie </" + name + "> bez otwarcia.");
            return;
        }
        // Elements that are not allowed at all were reported when opened; <br> has no end.
        for (std::size_t open = stack_.size() - 1; open >= depth; --open)
            if (stack_[open].rule != nullptr) {
                report("Zamknięcie </" + name + "> przed zamknięciem <" + stack_[open].name + ">.");
                break;
            }
        // Pops the matching element along with everything opened inside it. A later "</b>" in
        // "<p><b>x</p></b>" therefore finds no opening and is reported for that.
        while (stack_.size() >= depth)
            close();
    }

    void close() {
        // A copy, because pop_back destroys the entry that the check below still needs.
        const Open closed = stack_.back();
        stack_.pop_back();
        if (!closed.hasContent && closed.rule != nullptr)
            report("Pusty znacznik <" + closed.name + ">.");
    }

    std::string_view content_;
    std::string where_;
    std::string path_;
    std::vector<ValidationFinding>& out_;
    std::vector<Open> stack_;
    // Messages already given for this item; another item starts with an empty set and may repeat
    // them.
    std::set<std::string> reported_;
};

} // namespace

// Gathers findings for the whole first, then section by section in order. It does not stop at the
// first breach, and an empty list means nothing was found.
std::vector<ValidationFinding> validate(const Description& description) {
    std::vector<ValidationFinding> findings;
    const std::size_t sections = description.sections.size();
    if (sections < rules::MinSections)
        findings.push_back({"opis", "description",
                            "Opis nie ma żadnej sekcji; Allegro wymaga od " +
                                std::to_string(rules::MinSections) + " do " +
                                std::to_string(rules::MaxSections) + "."});
    if (sections > rules::MaxSections)
        findings.push_back({"opis", "description",
                            "Liczba sekcji: " + std::to_string(sections) +
                                "; Allegro przyjmuje najwyżej " +
                                std::to_string(rules::MaxSections) + "."});
    // The size comes from serialising the description, so quotes and JSON escapes count as well as
    // the HTML. Exactly MaxBytes still passes.
    if (const std::size_t bytes = descriptionJson(description).size(); bytes > rules::MaxBytes)
        findings.push_back({"opis", "description",
                            "Rozmiar opisu: " + groupedFigure(bytes) +
                                " B; Allegro przyjmuje najwyżej " + groupedFigure(rules::MaxBytes) +
                                " B."});

    // A set, so an address listed twice counts once towards the limit and is reported once.
    const std::set<std::string> listed(description.images.begin(), description.images.end());
    if (listed.size() > rules::MaxImages)
        findings.push_back({"zdjęcia", "images",
                            "Liczba zdjęć: " + std::to_string(listed.size()) +
                                "; Allegro przyjmuje najwyżej " + std::to_string(rules::MaxImages) +
                                "."});
    for (const std::string& image : listed)
        if (!image.starts_with(rules::PictureAddressStart))
            findings.push_back({"zdjęcia", "images",
                                "Adres zdjęcia \"" + image + "\" nie zaczyna się od " +
                                    std::string(rules::PictureAddressStart) + "."});

    for (std::size_t s = 0; s < sections; ++s) {
        const Section& section = description.sections[s];
        // The place shown to the reader counts from 1, the path in the JSON from 0.
        const std::string place = "sekcja " + std::to_string(s + 1);
        const std::string sectionPath = "description.sections[" + std::to_string(s) + "]";
        const std::size_t items = section.items.size();
        if (items == 0 || items > rules::MaxItemsInSection)
            findings.push_back({place, sectionPath,
                                "Liczba elementów sekcji: " + std::to_string(items) +
                                    "; Allegro przyjmuje 1 albo " +
                                    std::to_string(rules::MaxItemsInSection) + "."});
        std::size_t texts = 0;
        for (const Item& item : section.items)
            texts += item.type == ItemType::Text ? 1 : 0;
        // Separate from the count above: a section of three texts gets both findings.
        if (texts > 1 && !rules::TwoTextsInSection)
            findings.push_back({place, sectionPath,
                                "Sekcja ma dwa teksty; w sekcji może stać tekst, "
                                "zdjęcie, tekst ze zdjęciem albo dwa zdjęcia."});
        for (std::size_t i = 0; i < items; ++i) {
            const Item& item = section.items[i];
            std::string where = place + ", element " + std::to_string(i + 1);
            std::string path = sectionPath + ".items[" + std::to_string(i) + "]";
            if (item.type == ItemType::Text) {
                // where and path are moved from here; the branches for pictures, which still need
                // them, do not run for a text.
                TextChecker(item.content, std::move(where), std::move(path), findings).run();
            } else if (item.url.empty()) {
                findings.push_back({where, path, "Zdjęcie nie ma adresu."});
            } else if (!listed.contains(item.url)) {
                findings.push_back({where, path,
                                    "Adresu zdjęcia \"" + item.url +
                                        "\" nie ma na liście zdjęć oferty (\"images\")."});
            }
        }
    }
    return findings;
}

std::string findingLine(const ValidationFinding& finding) {
    // An empty path leaves out the parentheses, and a warning is marked with "uwaga: " before its
    // text.
    return finding.where + (finding.path.empty() ? "" : " (" + finding.path + ")") + ": " +
           (finding.warning ? "uwaga: " : "") + finding.text;
}

// False for an empty list as well as for one that holds only warnings.
bool anyBreach(const std::vector<ValidationFinding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const ValidationFinding& finding) { return !finding.warning; });
}

} // namespace targomat::allegro
