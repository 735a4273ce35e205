#include "generator/Pieces.h"
#include "generator/Template.h"
#include "generator/Templates.h"

namespace targomat::pieces {

void appendDescriptionSection(PageOutput& out, const AuctionProject& project) {
    // With the gallery option off the generator marks the gallery's place itself, after the
    // description, even when the description already holds a marker typed by the user.
    const std::string_view placeholder =
        project.insertGallery ? std::string_view() : templates::galleryPlaceholder();
    if (project.layout == LeftColumnLayout) {
        // The title bar and the opening of the box belong to the left column's frame.
        appendTemplate(out.text, templates::descriptionLeft(),
                       {project.descriptionTextColor, project.description, placeholder,
                        project.tableFillColor, project.keywords});
        return;
    }
    const std::string& box = project.layout == RightColumnLayout ? templates::descriptionRight()
                             : project.layout == RowLayout       ? templates::descriptionRow()
                                                                 : templates::descriptionCentred();
    const std::string& B = project.tableBorderColor;
    appendTemplate(out.text, box,
                   {B, project.tableFillColor, B, project.headerTextColor,
                    project.descriptionHeader, project.descriptionTextColor, project.description,
                    placeholder, project.tableFillColor, project.keywords});
}

} // namespace targomat::pieces
