#include "generator/Pieces.h"
#include "generator/Template.h"
#include "generator/Templates.h"

namespace targomat::pieces {

void appendDescriptionSection(PageOutput& out, const AuctionProject& project) {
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
        append(
            out, templates::descriptionLeft(),
            {project.descriptionTextColor, description, marker, project.tableFillColor, keywords});
        return;
    }
    const std::string& box = project.layout == RightColumnLayout ? templates::descriptionRight()
                             : project.layout == RowLayout       ? templates::descriptionRow()
                                                                 : templates::descriptionCentred();
    const std::string& B = project.tableBorderColor;
    append(out, box,
           {B, project.tableFillColor, B, project.headerTextColor,
            from(PageField::DescriptionHeader, project.descriptionHeader),
            project.descriptionTextColor, description, marker, project.tableFillColor, keywords});
}

} // namespace targomat::pieces
