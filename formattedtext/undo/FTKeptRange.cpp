/*
 * Captures a stretch of the document as a string and inserts it again, choosing between plain text
 * and XML at capture time. The choice is stored with the string, so insert needs no knowledge of
 * the owner. For long ranges endsOf captures only the two outer parts, and its caller has to hold
 * the paragraphs between them; canKeepParagraphsBetween is the test to make first.
 */
#include "formattedtext/undo/FTKeptRange.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTOwner.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTTab.h"

#include <typeinfo>

namespace {

// Whether the paragraphs the range touches hold nothing but style runs and tabs.
bool onlyTextAndTabs(const FTDocument& d, FTInt first, FTInt last) {
    for (FTInt i = first; i <= last; ++i) {
        const auto p = d.getParagraph(i);
        // A paragraph that cannot be had counts as not plain, which sends of to the XML form.
        if (!p) return false;
        for (const auto& item : p->items) {
            const std::type_info& kind = typeid(*item);
            if (kind == typeid(FTStyleRun) || kind == typeid(FTTab)) continue;  // the usual kinds, without a cast
            if (!dynamic_cast<const FTStyleRun*>(item.get()) && !dynamic_cast<const FTTab*>(item.get())) return false;
        }
    }
    return true;
}

}  // namespace

FTKeptRange FTKeptRange::fromXml(const QString& xml) {
    FTKeptRange kept;
    kept.mData = xml;
    return kept;
}

FTKeptRange FTKeptRange::of(const FTDocument& d, const std::shared_ptr<FTInsertionOffset>& start,
                            const std::shared_ptr<FTInsertionOffset>& end) {
    FTKeptRange kept;
    // Without both ends the result stays empty, and inserting it later does nothing.
    if (!start || !end) return kept;
    const FTOwner* owner = d.getControl();
    if (owner && owner->holdsPlainText() && onlyTextAndTabs(d, start->paragraph, end->paragraph)) {
        kept.mPlain = true;
        kept.mData = d.getText(start, end);
        return kept;
    }
    kept.mData = d.getXML(start, end);
    return kept;
}

bool FTKeptRange::canKeepParagraphsBetween(const FTDocument& d, const std::shared_ptr<FTInsertionOffset>& start,
                                           const std::shared_ptr<FTInsertionOffset>& end) {
    // From paragraph 4 to 6 the difference is 2 and one paragraph lies between; with less there is
    // none to keep.
    if (!start || !end || end->paragraph - start->paragraph < 2) return false;
    const FTOwner* owner = d.getControl();
    // Only the two end paragraphs are examined, since only they are turned into text.
    return owner && owner->holdsPlainText() && onlyTextAndTabs(d, start->paragraph, start->paragraph) &&
           onlyTextAndTabs(d, end->paragraph, end->paragraph);
}

FTKeptRange FTKeptRange::endsOf(const FTDocument& d, const std::shared_ptr<FTInsertionOffset>& start,
                                const std::shared_ptr<FTInsertionOffset>& end) {
    FTKeptRange kept;
    if (!start || !end) return kept;
    const auto first = d.getParagraph(start->paragraph);
    const auto last = d.getParagraph(end->paragraph);
    if (!first || !last) return kept;
    kept.mPlain = true;
    // As FTDocument::getText reads a range's two ends.
    kept.mData = first->getText(start->offset + 1, first->getLength());
    // Added even when both parts are empty, so the result is never empty and its insertion still
    // makes two paragraphs. From offset 4 of "abcdef" to offset 2 of "xyz" the whole is "ef", CR,
    // "xy".
    kept.mData += u'\r';
    kept.mData += last->getText(1, end->offset);
    return kept;
}

void FTKeptRange::insert(FTDocument& d, bool firstFlag, bool secondFlag) const {
    // Returns before touching the document, so a selection stays as it is.
    if (mData.isEmpty()) return;
    if (mPlain) d.insertString(mData);
    else d.insertXml(mData, firstFlag, secondFlag);
}
