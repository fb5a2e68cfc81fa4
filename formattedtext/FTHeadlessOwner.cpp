#include "formattedtext/FTHeadlessOwner.h"

#include "formattedtext/FTDocument.h"

#include <QPainter>

FTHeadlessOwner::FTHeadlessOwner(FTInt mode) {
    Mode = mode;
    mDoc = FTDocument::create(this, BackgroundColor);
    mDoc->addDefaultTabStops(1, 0.5);
    mDoc->deleteAll();
}

FTHeadlessOwner::~FTHeadlessOwner() {
    if (mDoc) mDoc->releaseThreads();
}

void FTHeadlessOwner::copySettings(const FTOwner& other) {
    mDefaultFont = other.DefaultFont();
    mDefaultFontSize = other.DefaultFontSize();
    mDefaultTextColor = other.DefaultTextColor();
    AllowPictures = other.AllowPictures;
    AllowBackgroundUpdates = other.AllowBackgroundUpdates;
    SpellCheckWhileTyping = other.SpellCheckWhileTyping;
    ShowInvisibles = other.ShowInvisibles;
    ShowPilcrows = other.ShowPilcrows;
    InvisiblesColor = other.InvisiblesColor;
    ReadOnly = other.ReadOnly;
    InhibitSelections = other.InhibitSelections;
    BackgroundColor = other.BackgroundColor;
    ShowMarginGuides = other.ShowMarginGuides;
    MarginGuideColor = other.MarginGuideColor;
    CaretColor = other.CaretColor;
    AutoComplete = other.AutoComplete;
    defaultHyperLinkColor = other.defaultHyperLinkColor;
    defaultHyperLinkColorRollover = other.defaultHyperLinkColorRollover;
    defaultHyperLinkColorVisited = other.defaultHyperLinkColorVisited;
    defaultHyperLinkColorDisabled = other.defaultHyperLinkColorDisabled;
    Mode = other.Mode;
    mDoubleDensity = other.isDoubleDensity();
    mScale = other.getScale();
    mDisplayScale = std::max(1.0, mScale);
    mRunTabsAtStops = other.laysRunTabsAtStops();
}

void FTHeadlessOwner::copyDocument(const FTDocument& other) { mDoc->copyFrom(other); }

void FTHeadlessOwner::draw(QPainter& painter, const QRect& rect) {
    if (inhibitUpdates) return;
    displaySize = rect.size();
    if (mDoc->getParagraphCount() != mLastParagraphCount) {
        mDoc->markAllPagesDirty();
        mLastParagraphCount = mDoc->getParagraphCount();
    }
    mDoc->adjustClippingPage();
    mDoc->compose();
    mDoc->draw(painter, rect);
}

void FTHeadlessOwner::callDrawLine(FTParagraphProxy* proxy, FTLine& line, FTGraphics& g, bool drawSpaceBefore,
                                   FTInt firstIndent, FTInt page, double x, double y, FTInt leftEdge,
                                   FTInt rightEdge, FTInt alignment, bool printing, double scaleUsed) {
    if (DrawLine)
        DrawLine(proxy, line, g, drawSpaceBefore, firstIndent, page, x, y, leftEdge, rightEdge, alignment, printing,
                 scaleUsed);
}

std::shared_ptr<FTPage> FTHeadlessOwner::callNewPage() { return NewPage ? NewPage() : nullptr; }

void FTHeadlessOwner::callPrePageDraw(FTGraphics& g, FTPage& page, bool printing, double scaleUsed) {
    if (PrePageDraw) PrePageDraw(g, page, printing, scaleUsed);
}

void FTHeadlessOwner::callPostPageDraw(FTGraphics& g, FTPage& page, bool printing, double scaleUsed) {
    if (PostPageDraw) PostPageDraw(g, page, printing, scaleUsed);
}
