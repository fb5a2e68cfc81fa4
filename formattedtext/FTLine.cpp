#include "formattedtext/FTLine.h"

#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTUtilities.h"

FTLine::FTLine(FormattedText* control, const std::shared_ptr<FTParagraph>& p, FTInt position,
               double spacing)
    : FTBase(control), id(FTUtilities::getNewID()), lineSpacing(spacing), paragraph(p),
      paragraphOffset(position) {
    items.push_back(std::make_shared<FTStyleRun>(control, false));
}
