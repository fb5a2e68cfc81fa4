// Paragraph content: appending items, whole paragraphs and plain text.
//
// The rule that matters: appending never leaves two neighbouring style runs of the same
// style. A run whose style matches the paragraph's last run is folded into it as text
// (without marking the paragraph dirty); a paragraph's initial empty run gives way to the
// first run of another style. Zero-length items other than markers are dropped once the
// paragraph holds two or more items; pictures are dropped while the control does not
// allow them.

#include "formattedtext/FTParagraph.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTMarker.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

void FTParagraph::addObjectFast(const std::shared_ptr<FTObject>& item) {
    if (!item) throwNilObject("inline item");
    item->setParagraph(self());
    items.push_back(item);
    forget(&LayoutCaches::untidyFirst);
    forget(&LayoutCaches::seenHead);
}

bool FTParagraph::appendObject(const std::shared_ptr<FTObject>& item) {
    if (!item) throwNilObject("inline item");
    const FTInt lastIndex = FTInt(items.size()) - 1;
    if (lastIndex > 0 && item->getLength() <= 0 && !dynamic_cast<FTMarker*>(item.get())) return false;
    if (dynamic_cast<FTPicture*>(item.get()) && !control().AllowPictures) return false;
    length = -1;
    auto* run = dynamic_cast<FTStyleRun*>(item.get());
    if (run) run->removeLineEndings();
    if (lastIndex == -1) {
        addObjectFast(item);
        return true;
    }
    auto* lastRun = dynamic_cast<FTStyleRun*>(items.back().get());
    if (run && lastRun) {
        if (run->isSameStyle(*lastRun)) {
            lastRun->appendText(run->getText(false));
            return false;
        }
        if (lastIndex == 0 && lastRun->getLength() == 0) items.erase(items.begin());
    }
    addObjectFast(item);
    return true;
}

void FTParagraph::markAppended(FTInt appended) {
    if (appended <= 0) return;
    makeDirty();
    // Appended one at a time, every item after the first would have found the paragraph
    // dirty already, which spends the compose hint: so does the batch.
    if (appended > 1) listForLayout();
    makeSpellingDirty();
}

void FTParagraph::addObject(const std::shared_ptr<FTObject>& item) { markAppended(appendObject(item) ? 1 : 0); }

void FTParagraph::appendObjects(const std::vector<std::shared_ptr<FTObject>>& newItems) {
    // Each item dropping every item's measures (makeDirty) would make a line of n tabs
    // cost n * n: the measures go once, after the last.
    FTInt appended = 0;
    for (const auto& item : newItems)
        if (appendObject(item)) ++appended;
    markAppended(appended);
}

void FTParagraph::addObjects(const std::vector<std::shared_ptr<FTObject>>& newItems) {
    length = -1;
    appendObjects(newItems);
    makeDirty();
    updatePositions(false);
}

void FTParagraph::addParagraph(const FTParagraph& other) {
    FTInt appended = 0;
    for (FTInt i = 0; i < other.getItemCount(); ++i)
        if (appendObject(other.getItem(i))) ++appended;
    markAppended(appended);
    updatePositions(false);
    makeDirty();
}

void FTParagraph::addText(const QString& text, FTInt textLength, bool tabsInRun) {
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    plain.remove(QLatin1Char('\n'));
    auto run = std::make_shared<FTStyleRun>(getControl(), plain, true, textLength);
    const auto style = requireDoc()->getParagraphStyle(getParagraphStyle());
    run->updateWithStyle(style.get());
    if (tabsInRun) addObject(run);
    else appendObjects(run->splitOnTabs());
}

void FTParagraph::addTestItems(bool simple, const QString& prefix, FTInt count) {
    const QString s1 = QStringLiteral("This is some test text for testing purposes. ");
    const QString s2 = QStringLiteral("This is some test text for testing purposes.");
    if (simple) {
        if (count < 1) count = 6;
        QString text = prefix;
        for (FTInt i = 0; i < count; ++i) text += s1;
        text += s2;
        addText(text, CodePoints::length(prefix) + count * 45 + 44);
        return;
    }
    struct RunShape {
        FTInt size;
        bool bold, italic, underline;
        QString text;
    };
    const RunShape runs[] = {
        {12, false, false, false, prefix.isEmpty() ? s1 : prefix + s1},
        {20, true, false, false, s1},
        {12, false, true, false, s1},
        {12, false, false, true, s2},
        {12, false, false, false, QStringLiteral(" ")},
        {12, true, true, false, s2},
        {12, false, false, false, QStringLiteral(" ")},
        {12, false, true, true, s2},
        {12, false, false, false, QStringLiteral(" This is some test text for testing purposes.")},
    };
    for (const auto& r : runs) {
        auto run = std::make_shared<FTStyleRun>(getControl(), true);
        run->setFont(QStringLiteral("arial"));
        run->setFontSize(r.size);
        run->bold = r.bold;
        run->italic = r.italic;
        run->underline = r.underline;
        run->setText(r.text, -1);
        addObject(run);
    }
}
