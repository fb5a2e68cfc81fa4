#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/undo/FTUndoManager.h"
#include "platform/Text.h"

#include <QFocusEvent>
#include <QScrollBar>
#include <cmath>

using FTUtilities::toInt;

FormattedText::FormattedText(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    FTUtilities::initialize();
    doc = FTDocument::create(this, BackgroundColor);
    doc->addDefaultTabStops(1, mDefaultTabStop);
    undo = std::make_shared<FTUndoManager>(this);
    vScrollbar = new QScrollBar(Qt::Vertical, this);
    vScrollbar->hide();
}

FormattedText::~FormattedText() {
    if (doc) doc->releaseThreads();
}

void FormattedText::setDoc(std::shared_ptr<FTDocument> document) {
    if (doc && doc != document) doc->releaseThreads();
    doc = std::move(document);
    if (doc) doc->addDefaultTabStops(1, mDefaultTabStop);
}

void FormattedText::setDefaultTabStop(double inches) {
    mDefaultTabStop = inches <= 0 ? 0.5 : inches;
    if (doc) doc->addDefaultTabStops(1, mDefaultTabStop);
}

QString FormattedText::checkFontName(const QString& name) {
    const QString n = name.trimmed();
    if (n.isEmpty() || Text::equalsIgnoreCase(n, QStringLiteral("System")) ||
        Text::equalsIgnoreCase(n, QStringLiteral("SmallSystem")))
        return QStringLiteral("Arial");
    return n;
}

void FormattedText::setScale(double value, bool notify) {
    if (!(value > 0) || isEditViewMode() || isSingleViewMode()) return;
    scale = std::clamp(value, kMinScale, kMaxScale);
    displayScale = std::max(1.0, scale);
    if (!notify || !doc) return;
    doc->adjustClippingPage();
    doc->scale();
    updateFull();
}

void FormattedText::updateFull() {
    if (inhibitUpdates) return;
    hasMoved = true;
    if (doc) {
        doc->markAllParagraphsDirty();
        doc->markAllPagesDirty();
    }
    update(true, true);
}

void FormattedText::convertDisplayToPageCoordinates(FTInt x, FTInt y, FTInt& page, FTInt& pageX,
                                                    FTInt& pageY) const {
    const double xd = double(std::llabs(xDisplayPosition));
    const double yd = double(std::llabs(yDisplayPosition));
    if (isPageViewMode()) {
        const double pageHeight = doc ? double(doc->getPageHeightLength()) : 0.0;
        const double gap = doc ? double(doc->getPageSpace()) : 0.0;
        const FTInt u = toInt(yd + double(y));
        const double step = gap + pageHeight * scale;
        page = step > 0 ? toInt(double(u) / step) : 0;
        const FTInt pageTop = toInt(double(page) * (pageHeight * scale + gap));
        if (scale < 1.0) {
            pageX = toInt((xd - double(xDisplayAlignmentOffset) + double(x)) / scale);
            pageY = toInt(double(u - pageTop) / scale);
        } else {
            pageX = toInt(xd - double(xDisplayAlignmentOffset) + double(x));
            pageY = u - pageTop;
        }
        return;
    }
    page = 0;
    if (scale < 1.0) {
        pageX = toInt(xd + (double(x) - double(xDisplayAlignmentOffset)) / scale);
        pageY = toInt(yd + double(y) / scale);
    } else {
        pageX = toInt(xd - double(xDisplayAlignmentOffset) + double(x));
        pageY = toInt(yd + double(y));
    }
}

void FormattedText::update(bool compose, bool drawToo) {
    if (inhibitUpdates || !initialized || !doc) return;
    updateFlag = false;
    if (doc->getParagraphCount() != lastParagraphCount + 1) {
        doc->markAllPagesDirty();
        lastParagraphCount = doc->getParagraphCount() - 1;
    }
    if (compose) doc->compose();
    if (drawToo) draw();
    QWidget::update();
}

void FormattedText::draw() {
    if (inhibitUpdates || !doc) return;
    const FTInt x = isSingleViewMode() ? xDisplayAlignmentOffset : xDisplayPosition + xDisplayAlignmentOffset;
    doc->draw(x, yDisplayPosition, picDisplay.height());
    hasMoved = false;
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

bool FormattedText::setInhibitUpdates(bool inhibit) {
    const bool previous = inhibitUpdates;
    inhibitUpdates = inhibit;
    return previous;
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

bool FormattedText::findPictureCoordinates(const std::shared_ptr<FTPicture>& picture, FTInt& page,
                                           FTInt& x, FTInt& y) const {
    page = 0;
    x = 0;
    y = 0;
    const auto shown = doc ? doc->findPageContainingPicture(picture) : nullptr;
    if (!shown) return false;
    page = shown->getAbsolutePage();
    // The last drawn place is the picture's bottom-left corner.
    FTInt drawnPage = 0, drawnX = 0, drawnY = 0;
    picture->getLastDrawnCoordinates(drawnPage, drawnX, drawnY);
    x = drawnX;
    y = drawnY - toInt(picture->getHeight(getDisplayScale()));
    return true;
}

void FormattedText::focusInEvent(QFocusEvent* event) {
    focusState = true;
    QWidget::focusInEvent(event);
}

void FormattedText::focusOutEvent(QFocusEvent* event) {
    focusState = false;
    QWidget::focusOutEvent(event);
}
