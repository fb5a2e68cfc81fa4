// Backspace and Delete: the selection, one character or inline item, or (with Control) a
// word. Each records its undo step, keeps the removed character's style as the typing
// style and raises TextChanged; the redraw is left to the caller's update flags.

#include "formattedtext/FormattedText.h"
#include "formattedtext/FormattedTextInputSupport.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/undo/FTUndoManager.h"

#include <algorithm>
#include <optional>

bool FormattedText::handleDeleteKeys(const QString& key) {
    const QChar c = key.isEmpty() ? QChar() : key.at(0);
    if (c.unicode() == 8) {
        handleBackwardDelete();
        return true;
    }
    if (c.unicode() == 127) {
        handleForwardDelete();
        return true;
    }
    return false;
}

namespace {
// A paragraph's characters, one per caret position, as the word scan reads them. Its plain
// text serves where it reads by position (runs, tabs and pictures, nothing beyond the BMP):
// the paragraph keeps it as typing and deletion change it, and a step reads one character
// of it. Otherwise the text with pictures is made once, as code points. (Made again at every
// step, as it once was, a run without a word break cost its length squared.)
struct CaretCharacters {
    CaretCharacters(FTParagraph& p, FTInt index) : paragraph(index) {
        length = p.getLength();
        plain = p.getText(false);
        const bool byPosition = plain.size() == length &&
                                std::none_of(plain.cbegin(), plain.cend(), [](QChar c) { return c.isSurrogate(); });
        if (!byPosition) {
            plain.clear();
            codes = p.getText(true).toStdU32String();
            length = FTInt(codes.size());
        }
    }
    // Whether the character just before place i is a divider; none outside the text.
    bool dividerAt(FTInt i) const {
        if (i < 1 || i > length) return false;
        return FTUtilities::isWordDivider(codes.empty() ? char32_t(plain[i - 1].unicode()) : codes[size_t(i - 1)]);
    }
    FTInt paragraph;
    FTInt length = 0;
    QString plain;
    std::u32string codes;
};

void deleteOne(FormattedText& control, FTDocument& d, FTUndoManager& history, bool forward) {
    std::shared_ptr<FTObject> item;
    const auto caret = d.getInsertionOffset();
    if (forward && !d.isInResizeMode()) {
        if (const auto next = caret->plus(1)) item = d.getObjectAtOffset(*next);
    } else {
        item = d.getObjectAtOffset(*caret);
    }
    if (item && dynamic_cast<FTStyleRun*>(item.get())) control.setStyleBinding(item.get());
    std::shared_ptr<FTParagraph> joined;
    control.updateFlag = d.deleteCharacter(forward, joined);
    if (control.updateFlag) control.wakeUpdateTimer();
    d.clearResizePicture();
    std::shared_ptr<FTBase> removed = item;
    if (joined) removed = joined;
    if (!removed) return;
    if (forward) history.saveForwardDelete(removed, d.getInsertionPoint());
    else history.saveBackspace(removed, d.getInsertionPoint());
}

void deleteAny(FormattedText& control, bool forward) {
    if (control.ReadOnly) return;
    FTDocument& d = *control.getDoc();
    if (d.isSelected()) {
        control.saveUndoDelete(QStringLiteral("Delete"));
        control.setSelectStyleBinding();
        FTUndoManager::RecordedAction action(*control.getUndoManager());
        control.deleteSelected();
        if (d.getLength() == 0) control.setStyleBinding(nullptr);
    } else if (control.isOptionKeyPressed()) {
        control.handleOptionDeleteWord(forward);
    } else {
        deleteOne(control, d, *control.getUndoManager(), forward);
    }
    if (control.TextChanged) control.TextChanged(control);
}
}  // namespace

void FormattedText::handleBackwardDelete() {
    requireDocument();
    deleteAny(*this, false);
}

void FormattedText::handleForwardDelete() {
    requireDocument();
    deleteAny(*this, true);
}

void FormattedText::handleOptionDeleteWord(bool forward) {
    FTDocument& d = requireDocument();
    if (d.isSelected()) return;
    const auto caret = d.getInsertionOffset();
    const FTInt count = d.getParagraphCount();
    const int dir = forward ? 1 : -1;
    FTInt par = caret->paragraph;
    FTInt pos = forward ? caret->offset : caret->offset - 1;
    // The paragraph the scan is in, read once when it gets there.
    std::optional<CaretCharacters> text;
    const auto textOf = [&](FTInt index) -> const CaretCharacters& {
        if (!text || text->paragraph != index) text.emplace(*d.getParagraph(index), index);
        return *text;
    };
    if (par < count && textOf(par).dividerAt(pos)) pos += dir;
    // Bounded by the document: each paragraph is left once at most.
    while (par < count) {
        const CaretCharacters& codes = textOf(par);
        bool stop = false;
        while (pos >= 0 && pos <= codes.length) {
            if (codes.dividerAt(pos)) {
                stop = true;
                break;
            }
            pos += dir;
        }
        if (stop) break;
        par += dir;
        if (par < 0) {
            par = 0;
            pos = 0;
            break;
        }
        if (par < count) pos = forward ? 1 : textOf(par).length;
    }
    auto start = std::make_shared<FTInsertionOffset>(mDoc, caret->paragraph, caret->offset, false);
    auto end = std::make_shared<FTInsertionOffset>(mDoc, std::max<FTInt>(par, 0), std::max<FTInt>(pos, 0), false);
    if (start->compare(end.get()) == 0) return;
    if (start->compare(end.get()) > 0) std::swap(start, end);
    if (end->paragraph >= count) {
        end = std::make_shared<FTInsertionOffset>(mDoc, count - 1, d.getParagraph(count - 1)->getLength(), false);
        if (start->compare(end.get()) == 0) return;
    }
    d.selectSegment(start, end);
    if (!d.isSelected()) return;
    saveUndoDelete(forward ? QStringLiteral("Forward Delete") : QStringLiteral("Delete"));
    FTUndoManager::RecordedAction action(requireUndo());
    deleteSelected();
}
