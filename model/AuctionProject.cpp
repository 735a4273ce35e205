// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/AuctionProject.h"

#include "model/ColorScheme.h"
#include "model/Cp1250.h"

namespace targomat {

// Builds the project the form starts with. startupProject() selects entry 0 in the lists first,
// because the scheme index set there decides which colours are copied in, and then adds the start
// texts. Each step overwrites its own fields and leaves the others alone.
std::string defaultRightClickMessage() {
    return "zablokowane";
}

void selectStartEntries(AuctionProject& project) {
    for (Transition* t : {&project.pageEnterTransition, &project.pageExitTransition,
                          &project.siteEnterTransition, &project.siteExitTransition})
        t->effect = 0;
    project.banner = 0;
    project.scheme = 0;
    project.backgroundImage = 0;
}

void applyStartTexts(AuctionProject& project) {
    for (Transition* t : {&project.pageEnterTransition, &project.pageExitTransition,
                          &project.siteEnterTransition, &project.siteExitTransition})
        t->duration = "1.0";
    // The literals are UTF-8, so they are converted before they enter a project, whose texts are
    // Windows-1250 bytes. The fourth line starts empty.
    project.shippingCosts = {utf8ToCp1250("Za pobraniem - 13zł"),
                             utf8ToCp1250("Wpłata na konto - 8zł"), utf8ToCp1250("Priorytet - 1zł"),
                             ""};
    project.mainHeader = utf8ToCp1250("Nagłówek główny");
    project.descriptionHeader = utf8ToCp1250("Nagłówek tabeli z opisem");
}

AuctionProject startupProject() {
    AuctionProject project;
    selectStartEntries(project);
    applyColorScheme(project, project.scheme);
    applyStartTexts(project);
    return project;
}

} // namespace targomat
