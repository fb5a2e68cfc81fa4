#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/undo/FTUndoManager.h"

#include <QFocusEvent>
#include <cmath>

using FTUtilities::toInt;

FormattedText::FormattedText(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    FTUtilities::initialize();
    doc = FTDocument::create(this, BackgroundColor);
    undo = std::make_shared<FTUndoManager>(this);
}

FormattedText::~FormattedText() {
    if (doc) doc->releaseThreads();
}

void FormattedText::setDoc(std::shared_ptr<FTDocument> document) {
    if (doc && doc != document) doc->releaseThreads();
    doc = std::move(document);
}

QString FormattedText::checkFontName(const QString& name) {
    const QString n = name.trimmed();
    if (n.isEmpty() || n == QLatin1String("System") || n == QLatin1String("SmallSystem"))
        return QStringLiteral("Arial");
    return n;
}

void FormattedText::setScale(double value, bool) {
    if (value <= 0 || isEditViewMode() || isSingleViewMode()) return;
    scale = value;
    displayScale = std::max(1.0, value);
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

void FormattedText::update(bool, bool) {
    if (inhibitUpdates) return;
    QWidget::update();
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

void FormattedText::focusInEvent(QFocusEvent* event) {
    focusState = true;
    QWidget::focusInEvent(event);
}

void FormattedText::focusOutEvent(QFocusEvent* event) {
    focusState = false;
    QWidget::focusOutEvent(event);
}
