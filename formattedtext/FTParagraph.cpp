#include "formattedtext/FTParagraph.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTMarker.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTTabStop.h"
#include "formattedtext/FormattedText.h"
#include "platform/Text.h"

FTParagraph::FTParagraph(FormattedText* control) : FTBase(control) {}

FTParagraph::~FTParagraph() = default;

std::shared_ptr<FTParagraph> FTParagraph::self() {
    return std::static_pointer_cast<FTParagraph>(shared_from_this());
}

void FTParagraph::construct(FTInt index) {
    pa.alignment = 1;
    pa.lineSpacing = 1.0;
    pa.backgroundColor = Colors::White;
    setAbsoluteIndex(index);
    id = FTUtilities::getNewID();
    addObjectFast(std::make_shared<FTStyleRun>(getControl(), true));
}

std::shared_ptr<FTParagraph> FTParagraph::create(FormattedText* control, FTInt absoluteIndex,
                                                 FTInt paragraphStyle) {
    auto p = std::make_shared<FTParagraph>(control);
    p->construct(absoluteIndex);
    p->setParagraphStyle(paragraphStyle, true);
    p->makeDirty();
    return p;
}

std::shared_ptr<FTParagraph> FTParagraph::create(FormattedText* control, FTInt absoluteIndex,
                                                 const FTParagraph& source) {
    auto p = std::make_shared<FTParagraph>(control);
    p->construct(absoluteIndex);
    p->setParagraphStyle(source.getParagraphStyle(), true);
    p->copyParagraphStyle(source, true);
    p->makeDirty();
    return p;
}

// ---- identity and items ---------------------------------------------------------------------

FTInt FTParagraph::getLength() {
    if (length != -1) return length;
    FTInt sum = 0;
    for (const auto& item : items) sum += item->getLength();
    length = sum;
    return length;
}

std::shared_ptr<FTObject> FTParagraph::getItem(FTInt index) const {
    if (index < 0 || index >= FTInt(items.size())) return nullptr;
    return items[size_t(index)];
}

QString FTParagraph::getText(bool withPictures) {
    QString& cache = withPictures ? currentTextWithPictures : currentText;
    if (!cache.isEmpty()) return cache;
    for (const auto& item : items) cache += item->getText(withPictures);
    return cache;
}

// ---- caches and layout bookkeeping ----------------------------------------------------------

void FTParagraph::reset() {
    for (const auto& item : items) item->reset();
    wrapWidthCache = -1.0;
    beforeParagraphSpaceCache = -1.0;
    afterParagraphSpaceCache = -1.0;
    singleLineWidth = -1.0;
    wordCountCache = -1;
    length = -1;
    currentText.clear();
    currentTextWithPictures.clear();
}

void FTParagraph::makeDirty() {
    if (const auto d = getDocument()) d->setDirtyParagraph(absoluteIndex);
    reset();
    dirty = true;
    positionsChanged = true;
}

void FTParagraph::updatePositions(bool force) {
    if (!force && !positionsChanged) return;
    FTInt position = 1;
    for (const auto& item : items) {
        item->setPosition(position);
        position = item->getEndPosition() + 1;
    }
    positionsChanged = false;
}

void FTParagraph::makeSpellingDirty() {
    if (!control().SpellCheckWhileTyping) return;
    spellingDirty = getLength() > 0;
}

void FTParagraph::notifyChangeScale() {
    for (const auto& item : items) item->callScaleChanged();
}

void FTParagraph::updateData() {
    if (!control().AllowBackgroundUpdates) return;
    for (const auto& item : items)
        if (auto* picture = dynamic_cast<FTPicture*>(item.get())) picture->updateData(false);
}

// ---- attributes -------------------------------------------------------------------------------

void FTParagraph::setParagraphStyle(FTInt styleId, bool) { pa.paragraphStyle = styleId; }

void FTParagraph::copyParagraphStyle(const FTParagraph& source, bool flag) {
    if (flag) setParagraphStyle(source.getParagraphStyle(), false);
    pa = source.pa;
    tabStops.clear();
    for (const auto& stop : source.tabStops) tabStops.push_back(stop->clone());
}

// ---- pictures and markers ----------------------------------------------------------------------

void FTParagraph::deselectResizePictures() {
    for (const auto& item : items)
        if (auto* picture = dynamic_cast<FTPicture*>(item.get()); picture && picture->isResizeMode())
            picture->setResizeMode(false);
}

void FTParagraph::removeMarkers() {
    const auto before = items.size();
    std::erase_if(items, [](const std::shared_ptr<FTObject>& item) {
        return dynamic_cast<const FTMarker*>(item.get()) != nullptr;
    });
    if (items.size() == before) return;
    positionsChanged = true;
    currentText.clear();
    currentTextWithPictures.clear();
}

// ---- comparison and diagnostics --------------------------------------------------------------------

FTInt FTParagraph::operator_compare(FTParagraph& other) {
    if (getLength() != other.getLength()) return -1;
    if (!Text::equalsIgnoreCase(getText(true), other.getText(true))) return -1;
    if (items.size() != other.items.size()) return -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i]->isSame(*other.items[i])) return -1;
    return 0;
}

void FTParagraph::dump(QStringList& out) const {
    out << QStringLiteral("Paragraph") << QStringLiteral("absoluteIndex: %1").arg(absoluteIndex)
        << QStringLiteral("id: %1").arg(id) << QStringLiteral("items: %1").arg(items.size())
        << QString();
    for (const auto& item : items) item->dump(out);
}
