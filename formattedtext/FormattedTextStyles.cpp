// The control's side of styles: the owner's default paragraph style, the TextChanged
// event, and the typing style.
//
// The typing style lives from the command that makes it to the next event that clears
// it: typing (after the text went in with it), the plain arrow keys, a click that places
// the caret, deleting all content, and closing. Deleting sets it from the text about to
// go, so typing continues in the style of what was removed. It is always a snapshot of a
// style run, replaced as a whole, never shared with a run.

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/undo/FTUndoManager.h"
#include "platform/Exceptions.h"

std::shared_ptr<FTParagraphStyle> FormattedText::callDefaultParagraphStyle() {
    return DefaultParagraphStyle ? DefaultParagraphStyle() : nullptr;
}

void FormattedText::callTextChangedEvent() {
    if (TextChanged) TextChanged(*this);
}

FTDocument& FormattedText::requireDocument() const {
    if (!mDoc) throwNilObject("document of the editor");
    return *mDoc;
}

FTUndoManager& FormattedText::requireUndo() const {
    if (!mUndo) throwNilObject("undo history of the editor");
    return *mUndo;
}

// ---- the typing style -------------------------------------------------------------------------------

void FormattedText::setStyleBinding(const FTBase* item) {
    if (!item) {
        styleBinding.reset();
        return;
    }
    if (const auto* run = dynamic_cast<const FTStyleRun*>(item))
        styleBinding = std::make_shared<FTCharacterStyle>(this, *run);
}

void FormattedText::setSelectStyleBinding() {
    FTDocument& d = requireDocument();
    if (!d.isSelected()) return;
    std::shared_ptr<FTInsertionOffset> start, end;
    d.getSelectionRange(start, end);
    const auto object = start ? d.getObjectAtOffset(*start) : nullptr;
    if (dynamic_cast<const FTStyleRun*>(object.get())) setStyleBinding(object.get());
}

void FormattedText::findInsertionReferences(std::shared_ptr<FTCharacterStyle>& style,
                                            std::shared_ptr<FTStyleRun>& run) {
    FTDocument& d = requireDocument();
    run = d.getCurrentStyleRun();
    if (!run) {
        // No run at the caret (a paragraph that begins with a picture, say): offer a new
        // one; it goes first at offset 0 and is appended otherwise.
        const auto offset = d.getInsertionOffset();
        const auto paragraph = d.getParagraph(offset->paragraph);
        run = std::make_shared<FTStyleRun>(this, true);
        if (paragraph) {
            if (offset->offset != 0)
                paragraph->addObject(run);
            else
                paragraph->insertObject(0, run, true);
        }
    }
    if (!styleBinding) setStyleBinding(run.get());
    style = styleBinding;
}
