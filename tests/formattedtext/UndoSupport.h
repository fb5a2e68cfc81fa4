#pragma once
// Shared set-up of the undo tests: the edits a user makes, each followed (or preceded) by
// its save operation in the order the control's input paths call them, until keys, mouse
// and clipboard drive them for real.

#include "FTTestSupport.h"
#include "formattedtext/undo/FTUndoBase.h"
#include "formattedtext/undo/FTUndoTyping.h"

class UndoFixture : public DocFixture {
protected:
    FTUndoManager& history() { return *control.getUndoManager(); }

    // A document to start from: the text, composed, with a fresh history.
    void start(const QString& text) {
        setText(text);
        history().clear();
    }
    // Typed text at the caret (a lone "\r" is Return); over a selection, the typing step
    // keeps the selection it replaces.
    void type(const QString& text) {
        if (doc->isSelected()) control.saveTypingOverSelection(text);
        else history().saveTyping(text, doc->getInsertionOffset());
        doc->insertString(text);
    }
    // A click or an arrow key: the caret moves, typing afterwards is a step of its own.
    void moveTo(FTInt p, FTInt o) {
        doc->setSelectionRange();
        doc->setInsertionPoint(p, o, true);
        history().startNewInsertion(doc->getInsertionOffset());
    }
    // Backspace and Delete without a selection.
    void backspace() { removeOne(false); }
    void forwardDelete() { removeOne(true); }
    void removeOne(bool forward) {
        std::shared_ptr<FTObject> item;
        const auto caret = doc->getInsertionOffset();
        if (forward && !doc->isInResizeMode())
            item = caret->plus(1) ? doc->getObjectAtOffset(*caret->plus(1)) : nullptr;
        else
            item = doc->getObjectAtOffset(*caret);
        std::shared_ptr<FTParagraph> joined;
        doc->deleteCharacter(forward, joined);
        doc->clearResizePicture();
        std::shared_ptr<FTBase> removed = item;
        if (joined) removed = joined;
        if (!removed) return;
        if (forward)
            history().saveForwardDelete(removed, doc->getInsertionPoint());
        else
            history().saveBackspace(removed, doc->getInsertionPoint());
    }
    // Backspace with a selection, Cut, Clear.
    void removeSelection(const QString& name) {
        control.saveUndoDelete(name);
        doc->deleteSelected();
    }
    // A paste of text in the editor's XML format, replacing the selection.
    void paste(const QString& xml) {
        history().finishTop();
        std::shared_ptr<FTInsertionOffset> s, e;
        const QString replaced = doc->getSelectedXML(s, e);
        const auto attributes = doc->getParagraph(s->paragraph)->getParagraphAttributes();
        {
            FTUndoManager::RecordedAction action(history());
            control.insertXML(xml);
        }
        const auto after = doc->getInsertionOffset();
        history().savePaste(s, e, after, replaced, doc->getXML(s, after), attributes);
    }
    void setMargins(double top, double bottom, double left, double right) {
        history().saveOriginalMargins(QStringLiteral("Margins"));
        doc->setDisplayMargins({top, bottom, left, right});
        history().saveNewMargins();
    }
    void setPageSize(double width, double height) {
        history().saveOriginalPage(QStringLiteral("Page Size"));
        doc->setPageSize(width, height);
        history().saveNewPage();
    }
    // The picture just before (p, o) resized as a drag ends.
    void resizePicture(FTInt p, FTInt o, FTInt width, FTInt height) {
        const auto picture = doc->getPictureAtOffset(*at(p, o));
        ASSERT_TRUE(picture);
        FTInt w = 0, h = 0;
        picture->getCurrentSize(w, h);
        history().finishTop();
        picture->setPictureSize(width, height);
        history().saveImageChange(at(p, o), w, h, width, height);
    }
    FTInt pictureWidth(FTInt p, FTInt o) {
        FTInt w = 0, h = 0;
        if (const auto picture = doc->getPictureAtOffset(*at(p, o))) picture->getCurrentSize(w, h);
        return w;
    }
    // The undoable steps' names, oldest first.
    QStringList stepNames() {
        QStringList out;
        for (const auto& item : history().undoStack)
            if (item->isUndoable()) out << item->getUndoName();
        return out;
    }
    void undo() { control.editUndoAction(); }
    void redo() { control.editRedoAction(); }
};
