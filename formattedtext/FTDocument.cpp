#include "formattedtext/FTDocument.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTTabStop.h"
#include "formattedtext/FTTimers.h"
#include "formattedtext/FormattedText.h"
#include "platform/Exceptions.h"

FTDocument::FTDocument(FormattedText* control) : FTBase(control) {}

FTDocument::~FTDocument() { releaseThreads(); }

std::shared_ptr<FTDocument> FTDocument::create(FormattedText* control, const Color& borderColor) {
    auto d = std::make_shared<FTDocument>(control);
    d->doc = d;
    d->insertionPoint = std::make_shared<FTInsertionPoint>(d);
    auto style = std::make_shared<FTParagraphStyle>(control, QString());
    if (control) {
        style->setFontName(control->DefaultFont());
        style->setFontSize(control->DefaultFontSize());
        style->setTextColor(control->DefaultTextColor());
    }
    style->afterSpace = 0.15;
    style->afterSpaceDefined = true;
    style->id = 0;
    d->defaultParagraphStyle = style;
    d->computeBorderColors(borderColor);
    d->setResolution(control ? double(FTUtilities::toInt(control->GetResolution())) : 72.0);
    d->setPageSize(8.5, 11.0);
    d->margins = {1.0, 1.0, 1.0, 1.0};
    d->setPageSpace(10);
    d->setPageBackgroundColor(Colors::White);
    d->startThreads();
    return d;
}

// ---- paragraphs ----------------------------------------------------------------------------

std::shared_ptr<FTParagraph> FTDocument::getParagraph(FTInt index) const {
    if (index < 0 || index >= getParagraphCount()) return nullptr;
    return paragraphs[size_t(index)];
}

std::shared_ptr<FTParagraph> FTDocument::addNewParagraph(const std::shared_ptr<FTParagraph>& previous) {
    std::shared_ptr<FTParagraph> p;
    if (!previous) {
        const FTInt styleId = defaultParagraphStyle ? defaultParagraphStyle->getId() : 0;
        p = FTParagraph::create(getControl(), getNextAbsoluteIndex(), styleId);
        paragraphs.push_back(p);
    } else {
        const FTInt a = previous->getAbsoluteIndex();
        if (a < 0 || a >= getParagraphCount()) throwOutOfBounds(a, getParagraphCount());
        p = FTParagraph::create(getControl(), a + 1, *previous);
        paragraphs.insert(paragraphs.begin() + (a + 1), p);
        updateParagraphIndexes(a + 1);
    }
    p->makeDirty();
    return p;
}

void FTDocument::updateParagraphIndexes(FTInt start) {
    if (start < 0) throwOutOfBounds(start, getParagraphCount());
    for (FTInt i = start; i < getParagraphCount(); ++i) paragraphs[size_t(i)]->setAbsoluteIndex(i);
}

void FTDocument::combineParagraphs(FTInt index) {
    if (index > getParagraphCount() - 2) return;
    if (index < 0) throwOutOfBounds(index, getParagraphCount());
    const auto first = paragraphs[size_t(index)];
    const auto second = paragraphs[size_t(index + 1)];
    first->addParagraph(*second);
    second->items.clear();
    second->lines.clear();
    second->proxies.clear();
    paragraphs.erase(paragraphs.begin() + (index + 1));
    updateParagraphIndexes(index + 1);
}

// ---- caret and selection ---------------------------------------------------------------------

void FTDocument::getSelectionRange(std::shared_ptr<FTInsertionOffset>& start,
                                   std::shared_ptr<FTInsertionOffset>& end) const {
    start.reset();
    end.reset();
    if (const auto picture = getResizePicture()) {
        // A picture being resized is the selection: the offsets around it.
        if (const auto para = picture->getParagraph()) {
            const auto self = std::static_pointer_cast<FTDocument>(doc.lock());
            start = std::make_shared<FTInsertionOffset>(self, para->getAbsoluteIndex(),
                                                        picture->getStartPosition() - 1, false);
            end = std::make_shared<FTInsertionOffset>(self, para->getAbsoluteIndex(),
                                                      picture->getEndPosition(), false);
            return;
        }
    }
    if (selectStart && selectEnd && selectStart->isSet() && selectEnd->isSet()) {
        start = selectStart->clone();
        end = selectEnd->clone();
        return;
    }
    if (insertionPoint) {
        if (const auto caret = insertionPoint->getOffset()) {
            start = caret;
            end = caret->clone();
        }
    }
}

void FTDocument::setSelectionRange(const std::shared_ptr<FTInsertionOffset>& start,
                                   const std::shared_ptr<FTInsertionOffset>& end) {
    if (!start || !end || start->operator_compare(end.get()) > 0) {
        setSelectionRange();
        return;
    }
    selectStart = start->clone();
    selectEnd = end->clone();
    if (auto* c = getControl()) c->callSelectionChangedEvent();
}

void FTDocument::setSelectionRange() {
    selectStart.reset();
    selectEnd.reset();
    if (auto* c = getControl()) c->callSelectionChangedEvent();
}

bool FTDocument::isSelected() const {
    return isInResizeMode() || (selectEnd && selectEnd->isSet());
}

// ---- styles --------------------------------------------------------------------------------------

std::shared_ptr<FTCharacterStyle> FTDocument::getCharacterStyle(FTInt id) const {
    const auto it = characterStyles.find(id);
    return it == characterStyles.end() ? nullptr : it->second;
}

std::shared_ptr<FTParagraphStyle> FTDocument::getParagraphStyle(FTInt id) const {
    for (const auto& [name, style] : paragraphStyles)
        if (style && style->getId() == id) return style;
    return defaultParagraphStyle;
}

// ---- geometry -------------------------------------------------------------------------------------

void FTDocument::setDocumentMargins(const FTUtilities::DocumentMargins& m) {
    setPageSize(m.width, m.height);
}

void FTDocument::setPageSize(double width, double height) {
    docMargins.width = width;
    docMargins.height = height;
    // The page-sized drawing surface follows with the drawing layer (adjustClippingPage).
}

void FTDocument::computeBorderColors(const Color& c) {
    for (int i = 0; i < 7; ++i) {
        const double f = (i + 1) * 0.125;
        borderColors[i] = Color(FTUtilities::toInt(c.red * f), FTUtilities::toInt(c.green * f),
                                FTUtilities::toInt(c.blue * f));
    }
}

// ---- dirty bookkeeping and timers -------------------------------------------------------------

void FTDocument::setDirtyParagraph(FTInt index) {
    if (index >= 0 && index < getParagraphCount()) dirtyIndexes.insert(index);
}

void FTDocument::restartUpdateData() {
    if (updateDataTimer) updateDataTimer->restart();
}

void FTDocument::startThreads() {
    updateDataTimer = std::make_unique<FTUpdateDataTimer>(std::static_pointer_cast<FTDocument>(doc.lock()));
}

void FTDocument::releaseThreads() {
    if (updateDataTimer) {
        updateDataTimer->kill();
        updateDataTimer.reset();
    }
}
