#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTScrollbar.h"
#include "formattedtext/FTViewTimers.h"
#include "formattedtext/undo/FTUndoManager.h"
#include "platform/KeyState.h"
#include "platform/Text.h"

#include <QFocusEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

using FTUtilities::toInt;

FormattedText::FormattedText(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // The control is its own text-input canvas; held keys come from the key tracker.
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    KeyStateTracker::instance();
    // The control's own colours: a blue-grey desk around the pages, light margin guides.
    BackgroundColor = Color(160, 173, 205);
    MarginGuideColor = Color(202, 202, 202);
    doc = FTDocument::create(this, BackgroundColor);
    doc->addDefaultTabStops(1, mDefaultTabStop);
    undo = std::make_shared<FTUndoManager>(this, UndoLimit);
    undo->clear();
}

FormattedText::~FormattedText() {
    // The timers go first: neither may reach a control half taken down.
    updateTimer.reset();
    insertionPointTimer.reset();
    if (undo) undo->dispose();
    if (doc) doc->releaseThreads();
}

void FormattedText::setDoc(std::shared_ptr<FTDocument> document) {
    if (doc && doc != document) doc->releaseThreads();
    const bool other = doc != document;
    doc = std::move(document);
    if (doc) doc->addDefaultTabStops(1, mDefaultTabStop);
    if (other && undo) {
        if (doc)
            undo->clear();
        else
            undo->dispose();
    }
}

void FormattedText::setDefaultTabStop(double inches) {
    mDefaultTabStop = inches <= 0 ? 0.5 : inches;
    if (doc) doc->addDefaultTabStops(1, mDefaultTabStop);
}

void FormattedText::callDrawLine(FTParagraphProxy* proxy, FTLine& line, FTGraphics& g, bool drawSpaceBefore,
                                 FTInt firstIndent, FTInt page, double x, double y, FTInt leftEdge,
                                 FTInt rightEdge, FTInt alignment, bool printing, double scaleUsed) {
    if (DrawLine)
        DrawLine(proxy, line, g, drawSpaceBefore, firstIndent, page, x, y, leftEdge, rightEdge, alignment,
                 printing, scaleUsed);
}

std::shared_ptr<FTPage> FormattedText::callNewPage() { return NewPage ? NewPage() : nullptr; }

void FormattedText::callPrePageDraw(FTGraphics& g, FTPage& page, bool printing, double scaleUsed) {
    if (PrePageDraw) PrePageDraw(g, page, printing, scaleUsed);
}

void FormattedText::callPostPageDraw(FTGraphics& g, FTPage& page, bool printing, double scaleUsed) {
    if (PostPageDraw) PostPageDraw(g, page, printing, scaleUsed);
}

bool FormattedText::callConstructContexualMenu(MenuItem* base, FTInt x, FTInt y) {
    if (contextualMenuTarget && contextualMenuTarget->callConstructContextualMenu(base, x, y))
        return true;
    return ConstructContextualMenu ? ConstructContextualMenu(base, x, y) : false;
}

bool FormattedText::callContextualMenuAction(MenuItem* hitItem) {
    if (contextualMenuTarget && contextualMenuTarget->callContextualMenuAction(hitItem)) return true;
    return ContextualMenuAction ? ContextualMenuAction(hitItem) : false;
}

void FormattedText::CallObjectDoubleClick(const std::shared_ptr<FTObject>& item) {
    if (ObjectDoubleClick) ObjectDoubleClick(item);
}

QString FormattedText::callXmlEncodeTag(const FTBase& object) {
    return XmlEncodeTag ? XmlEncodeTag(object) : QString();
}

void FormattedText::callSelectionChangedEvent() {
    if (SelectionChanged) SelectionChanged();
}

void FormattedText::callInsertionPointChangedEvent(const std::shared_ptr<FTInsertionOffset>& oldPosition,
                                                   const std::shared_ptr<FTInsertionOffset>& newPosition) {
    if (!initialized) return;
    if (InsertionPointChanged) InsertionPointChanged(oldPosition, newPosition);
    checkSpellingLive(oldPosition, newPosition);
}

std::vector<FTSpellCheckWord> FormattedText::callSpellCheckParagraphEvent(const QString& text) {
    return SpellCheckParagraph ? SpellCheckParagraph(text) : std::vector<FTSpellCheckWord>();
}

bool FormattedText::checkPicture(const std::shared_ptr<FTPicture>& picture) {
    return InsertImage ? InsertImage(picture) : false;
}

void FormattedText::checkSpelling(bool inBackground) {
    if (doc) doc->checkSpelling(inBackground);
}

void FormattedText::clearMisspelledIndicators() {
    if (!doc) return;
    doc->clearMisspelledIndicators();
    for (const auto& p : doc->paragraphs) p->optimizeParagraph();
    update(true, true);
}

void FormattedText::speakText(const QString& text, bool interrupt) {
    if (SpeechOutput) SpeechOutput(text, interrupt);
}

bool FormattedText::setPointerShape(Qt::CursorShape shape) {
    if (cursor().shape() == shape) return false;
    setCursor(QCursor(shape));
    return true;
}
