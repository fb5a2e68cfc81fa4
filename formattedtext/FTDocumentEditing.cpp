// Text insertion and deletion in the document: typed and pasted text at the caret (cut
// into paragraph breaks, tabs and runs), tabs, page breaks, inline objects and pictures,
// deleting by character (joining paragraphs at a border), by range, the selection, and
// everything.
//
// Every insertion at the caret deletes the selection first. The caret moves by what was
// inserted. Paragraphs changed are marked dirty; only deleteSelected and deleteAll
// compose at once. Nothing here records undo steps.

#include "formattedtext/FTDocument.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

#include <functional>
#include <optional>

namespace {
const QString kCR = QStringLiteral("\r");
const QString kTab = QStringLiteral("\t");

// Characters first..last (positions) taken out of a paragraph that keeps others, as one
// change of the items they lie in (replaceItems): the part of a run before the range and
// the part after it stay, every other item keeps its measures and normal form, and
// composition lays out the lines around the change alone, so a word deleted from a line of
// half a megabyte costs what a typed character does. False, nothing changed, when nothing
// would stay (the paragraph's one run and its style are then settled the usual way).
bool removeWithinParagraph(FTParagraph& p, FTInt first, FTInt last) {
    p.updatePositions(false);
    if (first < 1 || first > last || last - first + 1 >= p.getLength()) return false;
    FTInt firstItem = -1, firstOffset = -1, lastItem = -1, lastOffset = -1;
    p.findRunItem(first, firstItem, firstOffset);
    p.findRunItem(last, lastItem, lastOffset);
    if (firstItem < 0 || lastItem < firstItem) return false;
    std::vector<std::shared_ptr<FTObject>> kept;
    // What stays of a run the range touches (an item of another kind goes whole).
    const auto keep = [&](FTInt index, const std::function<void(FTObject&)>& cut) {
        const auto& item = p.items[size_t(index)];
        if (!dynamic_cast<FTStyleRun*>(item.get())) return;
        auto part = item->clone();
        cut(*part);
        if (part->getLength() > 0) kept.push_back(std::move(part));
    };
    if (firstItem == lastItem) {
        keep(firstItem, [&](FTObject& run) { run.deleteMid(firstOffset, lastOffset); });
    } else {
        keep(firstItem, [&](FTObject& run) { run.deleteRight(firstOffset - 1); });
        keep(lastItem, [&](FTObject& run) { run.deleteLeft(lastOffset + 1); });
    }
    p.replaceItems(firstItem, lastItem + 1, std::move(kept));
    p.makeSpellingDirty();
    return true;
}

// A run put in at a caret offset inside or right after a run, as one change of that run
// (replaceItems): cut in two around it where the offset lies inside. The other items keep
// their measures, as above (undo puts a character removed by Backspace back this way for a
// moment). False, nothing changed, where the caret is not after a run's character.
bool insertRunWithinParagraph(FTParagraph& p, FTInt offset, const std::shared_ptr<FTObject>& run) {
    if (!dynamic_cast<FTStyleRun*>(run.get()) || offset < 1) return false;
    p.updatePositions(false);
    FTInt index = -1, within = -1;
    p.findRunItem(offset, index, within);
    if (index < 0 || !dynamic_cast<FTStyleRun*>(p.items[size_t(index)].get())) return false;
    const auto& host = p.items[size_t(index)];
    if (within >= host->getLength()) {
        p.replaceItems(index + 1, index + 1, {run});
    } else {
        auto before = host->clone(), after = host->clone();
        before->deleteRight(within);
        after->deleteLeft(within + 1);
        p.replaceItems(index, index + 1, {std::move(before), run, std::move(after)});
    }
    p.makeSpellingDirty();
    return true;
}
}  // namespace

void FTDocument::deleteSelectionIfAny() {
    if (isSelected()) deleteSelected();
}

void FTDocument::advanceCaretBy(FTInt characters, bool recompute) {
    if (characters <= 0) return;
    if (const auto moved = getInsertionOffset()->plus(characters))
        insertionPoint->setInsertionPoint(moved, recompute);
}

// ---- cutting text into chunks -------------------------------------------------------------------

QStringList FTDocument::splitString(const QString& text, const QString& delimiter) {
    const QStringList parts = text.split(delimiter);
    if (parts.size() == 1) return parts;
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (!parts[i].isEmpty()) out << parts[i];
        out << delimiter;
    }
    if (!parts.back().isEmpty()) out << parts.back();
    return out;
}

namespace {

// One pass: every CR and (with tabsApart) every tab a chunk of its own, the text between
// them one chunk, each handed to `each` as it is cut (no list of them all: a pasted
// spreadsheet is two chunks a cell); `each` answers false to stop. Text without either
// is one chunk, the empty text one empty chunk. tabsApart is read at each character:
// `each` may change it for the next line when it is handed a CR.
template <typename Each>
void forEachChunk(const QString& text, const bool& tabsApart, Each&& each) {
    qsizetype from = 0;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && (c != u'\t' || !tabsApart)) continue;
        if (i > from && !each(text.mid(from, i - from))) return;
        if (!each(c == u'\r' ? kCR : kTab)) return;
        any = true;
        from = i + 1;
    }
    if (from < text.size() || !any) each(text.mid(from));
}

}  // namespace

QStringList FTDocument::segmentString(const QString& text, bool tabsApart) {
    QStringList chunks;
    forEachChunk(text, tabsApart, [&](const QString& chunk) {
        chunks << chunk;
        return true;
    });
    return chunks;
}

// ---- insertion ------------------------------------------------------------------------------------

void FTDocument::insertString(const QString& text, const std::shared_ptr<FTCharacterStyle>& style) {
    if (text.isEmpty()) return;
    const QString prepared = FTUtilities::prepareText(text);
    if (!insertionPoint->getCurrentParagraph()) return;
    if (prepared == kCR || prepared == kTab) {
        deleteSelectionIfAny();
        if (prepared == kTab) insertTabCharacter(getInsertionOffset());
        else if (auto second = insertNewParagraph(getInsertionOffset())) second->setPageBreak(false);
        markDirtyParagraphsForSpellCheck();
        return;
    }
    // Text of several lines: the selection goes first, then the paragraphs after the caret's
    // wait aside while each line end adds its paragraph.
    std::optional<FollowingParagraphs> following;
    if (prepared.contains(kCR)) {
        deleteSelectionIfAny();
        if (const auto p = insertionPoint->getCurrentParagraph()) following.emplace(*this, p->getAbsoluteIndex() + 1);
    }
    // Within a line the caret only moves on, by what each chunk put in: it is set once the
    // line's chunks are in (before a paragraph end, and at the end), not after each chunk
    // (a row of cells is two chunks a cell).
    std::shared_ptr<FTParagraph> line;
    FTInt at = 0, moved = 0;
    // At a line end the caret goes on to the new paragraph, which works out its place
    // across: the place at the end of the line before would only be replaced.
    const auto settleCaret = [&](bool recompute) {
        advanceCaretBy(moved, recompute);
        moved = 0;
        line.reset();
    };
    // Whether the line of text from `from` on keeps its tabs in its run: always where the
    // owner's colouring takes them so; where the owner keeps them so, while the paragraph
    // the line goes into stays short enough to be laid out through its parts.
    const FTOwner* owner = getControl();
    const auto tabsInRun = [&](qsizetype from) {
        if (owner && owner->takesTabsIntoRuns()) return true;
        const auto p = insertionPoint->getCurrentParagraph();
        const qsizetype end = prepared.indexOf(kCR, from);
        return p && lineKeepsTabsInRuns(p->getLength() + ((end < 0 ? prepared.size() : end) - from));
    };
    bool tabsApart = !tabsInRun(0);
    qsizetype cut = 0;  // where in the text the chunk at hand ends
    forEachChunk(prepared, tabsApart, [&](const QString& chunk) {
        const qsizetype from = cut;
        cut += chunk.size();
        if (chunk.isEmpty()) return true;
        deleteSelectionIfAny();
        if (chunk == kCR) {
            settleCaret(false);
            if (auto second = insertNewParagraph(getInsertionOffset())) {
                second->setPageBreak(false);
                insertStyleAtInsertion(second, 0, style);
            } else {
                insertionPoint->calculateCaretOffset();
            }
            tabsApart = !tabsInRun(cut);
            return true;
        }
        if (!line) {
            line = insertionPoint->getCurrentParagraph();
            if (!line) return false;
            at = insertionPoint->io->offset;
            // Room for the line's tabs and the runs after them at once.
            if (tabsApart) {
                const qsizetype end = prepared.indexOf(kCR, from);
                const qsizetype tabs = QStringView(prepared).mid(from, end < 0 ? -1 : end - from).count(u'\t');
                line->items.reserve(line->items.size() + size_t(2 * tabs));
            }
        }
        if (chunk == kTab) {
            line->insertTabCharacter(at);
            ++at;
            ++moved;
        } else {
            // A clean paragraph takes the typing style's empty run and the text as one
            // change at the offset: composition keeps the lines around it.
            const bool clean = !line->isDirty() && line->getLineCount() > 0;
            const FTInt tail = clean ? line->coveredLength() - at : -1;
            insertStyleAtInsertion(line, at, style);
            line->insertString(at, chunk);
            if (clean) line->restartComposeLinesHint(at, tail);
            else line->setComposeLinesHint(at);
            const FTInt length = CodePoints::length(chunk);
            at += length;
            moved += length;
        }
        line->updatePositions(false);
        return true;
    });
    settleCaret(true);
    if (following) following->restore();
    markDirtyParagraphsForSpellCheck();
}

bool FTDocument::lineKeepsTabsInRuns(qsizetype length) const {
    const FTOwner* owner = getControl();
    if (!owner) return false;
    return owner->takesTabsIntoRuns() || (owner->keepsTabsInRuns() && length <= FTParagraph::kTabsInRunsUpTo);
}

void FTDocument::insertTabCharacter(const std::shared_ptr<FTInsertionOffset>& position) {
    if (!position) return;
    const auto p = getParagraph(position->paragraph);
    if (!p) return;
    p->insertTabCharacter(position->offset);
    p->updatePositions(false);
    if (const auto after = position->plus(1)) insertionPoint->setInsertionPoint(after, true);
}

void FTDocument::insertPageBreak(const std::shared_ptr<FTInsertionOffset>& position) {
    if (auto second = insertNewParagraph(position)) second->setPageBreak(true);
    markDirtyParagraphsForSpellCheck();
}

void FTDocument::insertObject(const std::shared_ptr<FTObject>& object) {
    if (!object || !insertionPoint->getCurrentParagraph()) return;
    deleteSelectionIfAny();
    const auto p = insertionPoint->getCurrentParagraph();
    if (!p) return;
    const FTInt offset = insertionPoint->io->offset;
    const FTInt before = p->getLength();
    if (!insertRunWithinParagraph(*p, offset, object)) {
        p->insertObjects(offset, {object});
        p->updatePositions(false);
        p->setComposeLinesHint(offset);
    }
    advanceCaretBy(p->getLength() - before, false);
}

void FTDocument::insertPicture(const std::shared_ptr<FTPicture>& picture) {
    if (!picture) return;
    checkPicture(picture);
    if (!insertionPoint->getCurrentParagraph()) return;
    deleteSelectionIfAny();
    const auto p = insertionPoint->getCurrentParagraph();
    if (!p) return;
    const FTInt offset = insertionPoint->io->offset;
    const FTInt before = p->getLength();
    p->insertPicture(offset, picture);
    p->setComposeLinesHint(offset);
    advanceCaretBy(p->getLength() - before, true);
    markDirtyParagraphsForSpellCheck();
}

void FTDocument::insertPicture(const QImage& image) {
    if (image.isNull()) return;
    insertPicture(std::make_shared<FTPicture>(getControl(), image, true, false));
}

// ---- deletion ---------------------------------------------------------------------------------------

bool FTDocument::deleteCharacter(bool forward, std::shared_ptr<FTParagraph>& removedParagraph) {
    removedParagraph.reset();
    const auto p = insertionPoint->getCurrentParagraph();
    if (!p) return false;
    const FTInt t = insertionPoint->io->offset;
    const auto picture = getResizePicture();
    // The picture in resize mode is deleted where it stands.
    auto host = picture ? getResizeParagraph() : nullptr;
    if (!host) host = p;
    const auto pictureStart = [&] {
        host->updatePositions(false);
        return picture->getStartPosition();
    };
    if (forward) {
        if (t >= p->getLength() && !picture) {
            const auto next = getNextParagraph(p->getAbsoluteIndex());
            if (!next) return false;
            removedParagraph = FTParagraph::create(getControl(), -1, *next);
            p->addParagraph(*next);
            deleteParagraph(next->getId());
            return true;
        }
        if (picture) {
            host->deleteCharacter(pictureStart());
            clearResizePicture();  // the picture is gone, and with it the mode
            if (const auto back = getInsertionOffset()->minus(1))
                insertionPoint->setInsertionPoint(back, true);
            return false;
        }
        deleteCluster(*p, t, p->nextCaretOffset(t));
        return false;
    }
    if (t == 0 && !picture) {
        const auto previous = getPreviousParagraph(p->getAbsoluteIndex());
        if (!previous) return false;
        const FTInt joint = previous->getLength();
        removedParagraph = FTParagraph::create(getControl(), -1, *p);
        previous->addParagraph(*p);
        deleteParagraph(p->getId());
        insertionPoint->setInsertionPoint(previous, joint, true, false);
        return true;
    }
    FTInt back = t - 1;
    if (picture) {
        host->deleteCharacter(pictureStart());
        clearResizePicture();
    } else {
        back = p->previousCaretOffset(t);
        deleteCluster(*p, back, t);
    }
    insertionPoint->setInsertionPoint(p, back, true, false);
    return false;
}

void FTDocument::deleteCluster(FTParagraph& paragraph, FTInt from, FTInt to) {
    if (to - from <= 1) {
        const bool clean = !paragraph.isDirty();
        paragraph.deleteCharacter(from + 1);
        // One character gone from a composed paragraph: composition keeps the lines around it.
        if (clean) paragraph.setComposeLinesHint(from, paragraph.getLength() - from);
        return;
    }
    paragraph.deleteSegment(from + 1, to);
    paragraph.makeDirty();
}

void FTDocument::deleteSegment(const std::shared_ptr<FTInsertionOffset>& startPosition,
                               const std::shared_ptr<FTInsertionOffset>& endPosition) {
    if (!startPosition || !endPosition) return;
    auto start = startPosition, end = endPosition;
    if (start->compare(end.get()) > 0) std::swap(start, end);
    const auto a = getParagraph(start->paragraph);
    const auto b = getParagraph(end->paragraph);
    if (!a || !b) return;
    if (a->getId() == b->getId()) {
        if (start->offset < end->offset) {
            if (removeWithinParagraph(*a, start->offset + 1, end->offset)) {
                scanForDirtyParagraphs();
                markAllPagesDirty();
                return;
            }
            a->deleteSegment(start->offset + 1, end->offset);
        }
    } else {
        // The paragraphs between the two go in one erase: one at a time, each would move
        // every paragraph after it.
        const FTInt ia = findParagraphIndex(a->getId());
        const FTInt ib = findParagraphIndex(b->getId());
        if (ia >= 0 && ib > ia + 1) dropParagraphs(ia + 1, ib - 1);
        a->deleteSegment(start->offset + 1, a->getLength());
        if (end->offset > 0) b->deleteSegment(1, end->offset);
        if (b->getLength() > 0) a->addParagraph(*b);
        deleteParagraph(b->getId());
    }
    a->makeDirty();
    a->optimizeParagraph();
    scanForDirtyParagraphs();
    markAllPagesDirty();
}

void FTDocument::deleteSelected() {
    if (!isSelected()) return;
    std::shared_ptr<FTInsertionOffset> start, end;
    getSelectionRange(start, end);
    auto caret = start->clone();
    if (const auto p = getParagraph(start->paragraph); p && start->offset > p->getLength())
        caret->offset = std::max<FTInt>(start->offset - 1, 0);
    deleteSegment(start, end);
    deselectAll();
    setResizePicture();
    insertionPoint->setInsertionPoint(caret, false);
    compose();
    // The line the removal left stays listed for the next update, as every other edit leaves
    // its lines: a code field colours the lines listed, and this composition emptied the list.
    dirtyIndexes.insert(caret->paragraph);
    markAllPagesDirty();
}

void FTDocument::deleteAll() {
    deselectAll();
    dirtyIndexes.clear();
    clearResizePicture();
    clearParagraphs();
    clearPages();
    addNewPage(0, false);
    addNewParagraph(nullptr);
    compose();
    resetInsertionCaret();
}

// ---- reading ------------------------------------------------------------------------------------------

QString FTDocument::getText(const std::shared_ptr<FTInsertionOffset>& start,
                            const std::shared_ptr<FTInsertionOffset>& end) const {
    if (!start || !end) return QString();
    const auto a = getParagraph(start->paragraph);
    const auto b = getParagraph(end->paragraph);
    if (!a || !b) return QString();
    if (a == b) return a->getText(start->offset + 1, end->offset);
    // One text, made to its size once: a range over many paragraphs (everything selected
    // and typed over) reads each paragraph's runs straight into it.
    qsizetype size = 0;
    for (FTInt i = start->paragraph; i <= end->paragraph; ++i) size += paragraphs[size_t(i)]->getLength() + 1;
    QString out;
    out.reserve(size);
    out += a->getText(start->offset + 1, a->getLength());
    for (FTInt i = start->paragraph + 1; i < end->paragraph; ++i) {
        out += kCR;
        paragraphs[size_t(i)]->appendPlainText(out);
    }
    out += kCR;
    out += b->getText(1, end->offset);
    return out;
}
