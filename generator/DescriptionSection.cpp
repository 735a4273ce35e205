// SPDX-License-Identifier: GPL-3.0-or-later

#include "generator/Pieces.h"
#include "generator/Template.h"
#include "generator/Templates.h"

namespace targomat::pieces {

void appendDescriptionSection(PageOutput& out, const AuctionProject& project) {
    const TableColors colors(project);
    // With the gallery option off the generator marks the gallery's place itself, after the
    // description, even when the description already holds a marker typed by the user.
    const std::string_view placeholder =
        project.insertGallery ? std::string_view() : templates::galleryPlaceholder();
    const FieldScope scope(out, PageField::Description);
    const TemplateArg description = from(PageField::Description, project.description);
    const TemplateArg marker = from(PageField::InsertGallery, placeholder);
    // The keywords are written again at the box's foot, in tiny text.
    const TemplateArg keywords = from(PageField::UseKeywords, project.keywords);
    if (project.layout == LeftColumnLayout) {
        // The title bar and the opening of the box belong to the left column's frame.
        append(out, templates::descriptionLeft(),
               {project.descriptionTextColor, description, marker, colors.fill, keywords});
        return;
    }
    const std::string& box = project.layout == RightColumnLayout ? templates::descriptionRight()
                             : project.layout == RowLayout       ? templates::descriptionRow()
                                                                 : templates::descriptionCentred();
    append(out, box,
           {colors.border, colors.fill, colors.border, colors.headerText,
            from(PageField::DescriptionHeader, project.descriptionHeader),
            project.descriptionTextColor, description, marker, colors.fill, keywords});
}

} // namespace targomat::pieces
