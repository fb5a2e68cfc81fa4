#pragma once
// Shared set-up of the undo tests: the edits a user makes, each followed (or preceded) by
// its save operation in the order the control's input paths call them, until keys, mouse
// and clipboard drive them for real.

#include "FTTestSupport.h"
#include "formattedtext/undo/FTUndoBase.h"
#include "formattedtext/undo/FTUndoTyping.h"

class UndoFixture : public DocFixture {
protected:
    FTUndoManager& history() { return *mControl.getUndoManager(); }

    // A document to start from: the text, composed, with a fresh history.
    void start(const QString& text) {
        setText(text);
        history().clear();
    }
    // Typed text at the caret (a lone "\r" is Return); over a selection, the typing step
    // keeps the selection it replaces.
    void type(const QString& text) {
        if (mDoc->isSelected()) mControl.saveTypingOverSelection(text);
        else history().saveTyping(text, mDoc->getInsertionOffset());
        mDoc->insertString(text);
    }
    // A click or an arrow key: the caret moves, typing afterwards is a step of its own.
    void moveTo(FTInt p, FTInt o) {
        mDoc->setSelectionRange();
        mDoc->setInsertionPoint(p, o, true);
        history().startNewInsertion(mDoc->getInsertionOffset());
    }
    // Backspace and Delete without a selection.
    void backspace() { removeOne(false); }
    void forwardDelete() { removeOne(true); }
    void removeOne(bool forward) {
        std::shared_ptr<FTObject> item;
        const auto caret = mDoc->getInsertionOffset();
        if (forward && !mDoc->isInResizeMode())
            item = caret->plus(1) ? mDoc->getObjectAtOffset(*caret->plus(1)) : nullptr;
        else
            item = mDoc->getObjectAtOffset(*caret);
        std::shared_ptr<FTParagraph> joined;
        mDoc->deleteCharacter(forward, joined);
        mDoc->clearResizePicture();
        std::shared_ptr<FTBase> removed = item;
        if (joined) removed = joined;
        if (!removed) return;
        if (forward)
            history().saveForwardDelete(removed, mDoc->getInsertionPoint());
        else
            history().saveBackspace(removed, mDoc->getInsertionPoint());
    }
    // Backspace with a selection, Cut, Clear.
    void removeSelection(const QString& name) {
        mControl.saveUndoDelete(name);
        mDoc->deleteSelected();
    }
    // A paste of text in the editor's XML format, replacing the selection.
    void paste(const QString& xml) {
        history().finishTop();
        std::shared_ptr<FTInsertionOffset> s, e;
        const QString replaced = mDoc->getSelectedXML(s, e);
        const auto attributes = mDoc->getParagraph(s->paragraph)->getParagraphAttributes();
        {
            FTUndoManager::RecordedAction action(history());
            mControl.insertXML(xml);
        }
        const auto after = mDoc->getInsertionOffset();
        history().savePaste(s, e, after, replaced, mDoc->getXML(s, after), attributes);
    }
    void setMargins(double top, double bottom, double left, double right) {
        history().saveOriginalMargins(QStringLiteral("Margins"));
        mDoc->setDisplayMargins({top, bottom, left, right});
        history().saveNewMargins();
    }
    void setPageSize(double width, double height) {
        history().saveOriginalPage(QStringLiteral("Page Size"));
        mDoc->setPageSize(width, height);
        history().saveNewPage();
    }
    // The picture just before (p, o) resized as a drag ends.
    void resizePicture(FTInt p, FTInt o, FTInt width, FTInt height) {
        const auto picture = mDoc->getPictureAtOffset(*at(p, o));
        ASSERT_TRUE(picture);
        FTInt w = 0, h = 0;
        picture->getCurrentSize(w, h);
        history().finishTop();
        picture->setPictureSize(width, height);
        history().saveImageChange(at(p, o), w, h, width, height);
    }
    FTInt pictureWidth(FTInt p, FTInt o) {
        FTInt w = 0, h = 0;
        if (const auto picture = mDoc->getPictureAtOffset(*at(p, o))) picture->getCurrentSize(w, h);
        return w;
    }
    // The undoable steps' names, oldest first.
    QStringList stepNames() {
        QStringList out;
        for (const auto& item : history().undoStack)
            if (item->isUndoable()) out << item->getUndoName();
        return out;
    }
    void undo() { mControl.editUndoAction(); }
    void redo() { mControl.editRedoAction(); }
};
