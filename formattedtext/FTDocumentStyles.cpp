// Named styles of a document: the registries of character styles (by number) and
// paragraph styles (by name), the default paragraph style, and copying the style at the
// caret.
//
// One key holds one style; adding under a key already taken replaces the record there.
// The default paragraph style is no entry of the registry: it answers every paragraph
// style lookup that finds nothing, and a paragraph the document adds without a model
// takes its number. Names compare without regard to letter case, in the paragraph
// registry's keys and in the character registry's name lookups alike. Lookups by a
// record's field (character styles by name, paragraph styles by number) scan the
// registry and answer the first match in its order.

#include "formattedtext/FTDocument.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

void FTDocument::addCharacterStyle(const std::shared_ptr<FTCharacterStyle>& style) {
    if (!style) throwNilObject("character style");
    characterStyles[style->getId()] = style;
    raiseRevision();
}

void FTDocument::addParagraphStyle(const std::shared_ptr<FTParagraphStyle>& style) {
    if (!style) throwNilObject("paragraph style");
    paragraphStyles[style->getStyleName()] = style;
    raiseRevision();
}

std::shared_ptr<FTCharacterStyle> FTDocument::getCharacterStyle(const QString& name) const {
    for (const auto& [id, style] : characterStyles)
        if (style && Text::equalsIgnoreCase(style->getStyleName(), name)) return style;
    return nullptr;
}

bool FTDocument::hasCharacterStyle(const QString& name) const { return getCharacterStyle(name) != nullptr; }

std::shared_ptr<FTParagraphStyle> FTDocument::getParagraphStyle(const QString& name) const {
    const auto it = paragraphStyles.find(name);
    return it != paragraphStyles.end() && it->second ? it->second : defaultParagraphStyle;
}

bool FTDocument::hasParagraphStyle(const QString& name) const {
    return paragraphStyles.find(name) != paragraphStyles.end();
}

std::shared_ptr<FTParagraphStyle> FTDocument::createDefaultParagraphStyle() const {
    FTOwner& c = control();
    std::shared_ptr<FTParagraphStyle> style = c.callDefaultParagraphStyle();
    if (!style) {
        style = std::make_shared<FTParagraphStyle>(&c, QString());
        style->setFontName(c.DefaultFont());
        style->setFontSize(c.DefaultFontSize());
        style->setTextColor(c.DefaultTextColor());
        style->setAfterSpace(0.15);
    }
    style->setId(0);
    return style;
}

void FTDocument::copyStyleAtInsertion(FTStyleRun& run) const {
    const auto p = insertionPoint ? insertionPoint->getCurrentParagraph() : nullptr;
    if (p) p->copyStyleAtOffset(insertionPoint->io->offset, run);
}
