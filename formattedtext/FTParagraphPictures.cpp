// Pictures in a paragraph (insertion at a caret offset, lookups by id, object, position
// and display point, resize mode) and the paragraph's spell-check state.
//
// Spell checking: the owner decides what is misspelled (SpellCheckParagraph event); the
// paragraph keeps spellingDirty (its text changed since the last check, only while the
// control checks as the user types) and the runs' misspelled marks, which a check
// renews: all marks go, then the owner's words are marked.

#include "formattedtext/FTParagraph.h"

#include "formattedtext/FTPicture.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTTab.h"
#include "formattedtext/FTOwner.h"

// ---- pictures ------------------------------------------------------------------------------------

void FTParagraph::insertPicture(FTInt offset, const std::shared_ptr<FTPicture>& picture) {
    if (!picture || !control().AllowPictures) return;
    updatePositions(false);
    length = -1;
    const FTInt n = getLength();
    FTInt c = 0;
    std::shared_ptr<FTObject> e;
    if (offset >= 1 && offset <= n) {
        c = findItem(offset, false);
        if (c < getItemCount() && items[size_t(c)]->isMonolithic()) ++c;
        if (c >= getItemCount()) c = getItemCount();
        e = c < getItemCount() ? items[size_t(c)] : items.back();
    } else if (offset > n) {
        c = getItemCount();
        e = items.empty() ? nullptr : items.back();
    } else {
        e = items.empty() ? nullptr : items.front();
    }
    if (dynamic_cast<FTPicture*>(e.get()) || dynamic_cast<FTTab*>(e.get())) {
        insertItemAt(c, newStyledRun());  // the picture goes in front of it
    } else if (e) {
        splitItem(c, offset - e->getStartPosition() + 2);
        c = std::min(c + 1, getItemCount());
    }
    insertItemAt(c, picture);
    positionsChanged = true;
    updatePositions(false);
    makeDirty();
}

void FTParagraph::insertPicture(FTInt offset, const QImage& image) {
    if (image.isNull()) return;
    insertPicture(offset, std::make_shared<FTPicture>(getControl(), image, true, false));
}

bool FTParagraph::containsPicture(const FTPicture& picture) const {
    const FTInt id = picture.getId();
    for (const auto& item : items)
        if (item->getId() == id) return true;
    return false;
}

FTInt FTParagraph::findOffsetOfPicture(const FTPicture& picture) const {
    for (const auto& item : items)
        if (item.get() == &picture) return item->getStartPosition();
    return -1;
}

FTInt FTParagraph::findPictureItem(FTInt n) const {
    for (FTInt i = 0; i < getItemCount(); ++i)
        if (items[size_t(i)]->getEndPosition() >= n) return i;
    return getItemCount();
}

std::shared_ptr<FTPicture> FTParagraph::findPictureItem(FTInt x, FTInt y) const {
    const FTOwner& c = control();
    for (const auto& item : items) {
        auto picture = std::dynamic_pointer_cast<FTPicture>(item);
        if (!picture) continue;
        FTInt page = 0, px = 0, py = 0;
        picture->getLastDrawnCoordinates(page, px, py);
        if (!c.isPageViewMode()) {
            px -= c.getXDisplayPosition();
            py -= c.getYDisplayPosition();
        }
        // The last drawn place is the bottom-left corner.
        const double top = double(py) - picture->getHeight(c.getDisplayScale());
        const FTInt rx = x - px;
        const FTInt ry = FTUtilities::toInt(double(y) - top);
        if (picture->isPointWithin(rx, ry)) return picture;
    }
    return nullptr;
}

std::shared_ptr<FTPicture> FTParagraph::hasResizeModePicture() const {
    for (const auto& item : items)
        if (auto picture = std::dynamic_pointer_cast<FTPicture>(item); picture && picture->isResizeMode())
            return picture;
    return nullptr;
}

void FTParagraph::deselectResizePictures() {
    for (const auto& item : items)
        if (auto* picture = dynamic_cast<FTPicture*>(item.get()); picture && picture->isResizeMode())
            picture->setResizeMode(false);
}

bool FTParagraph::isOffsetPicture(FTInt position) const {
    const FTInt i = findItem(position, false);
    if (i < 0 || i >= getItemCount()) return false;
    return dynamic_cast<FTPicture*>(items[size_t(i)].get()) != nullptr;
}

// ---- spell-check state -----------------------------------------------------------------------------

void FTParagraph::makeSpellingDirty() {
    if (!control().SpellCheckWhileTyping) return;
    spellingDirty = getLength() > 0;
}

void FTParagraph::spellCheckParagraph(bool redraw) {
    if (getLength() == 0) return;
    spellingDirty = false;
    const QString text = getText(false);
    if (text.trimmed().isEmpty()) return;
    bool hadMarks = false;
    for (const auto& item : items) {
        if (auto* run = dynamic_cast<FTStyleRun*>(item.get())) {
            hadMarks = hadMarks || run->misspelled;
            run->changeMisspelledWord(false);
        }
    }
    FTOwner& c = control();
    const auto words = c.callSpellCheckParagraphEvent(text);
    if (words.empty()) {
        // Marks that went away must be drawn away too.
        if (hadMarks) {
            optimizeParagraph();
            makeDirty();
            if (redraw) c.documentChanged();
        }
        return;
    }
    for (const auto& word : words) changeMisspelledWord(word.wordStart, word.wordEnd, true);
    optimizeParagraph();
    makeDirty();
    if (redraw) c.documentChanged();
}

void FTParagraph::clearMisspelledIndicators() {
    for (const auto& item : items)
        if (auto* run = dynamic_cast<FTStyleRun*>(item.get())) run->changeMisspelledWord(false);
    makeDirty();
}
