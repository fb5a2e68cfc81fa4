#pragma once
// An owner without a widget: a document laid out, paginated and drawn with the same code
// as the control's, into any painter. Printing lays out a copy of the control's document
// here, the report layer's text elements keep theirs here, and tests use it.
//
// The display is a size (its origin the inherited display positions); drawing goes into
// a painter and rectangle the caller gives, always with page frames (a fresh picture has
// none). The four layout events are std::function members, as on the control; the
// other events and notifications answer nothing (a caching owner reads the document's
// revision).

#include "formattedtext/FTOwner.h"

#include <QSize>
#include <functional>

class QPainter;
class QRect;

class FTHeadlessOwner : public FTOwner {
public:
    // An owner in the view mode, with a document of one empty paragraph and the default
    // tab stops every half inch.
    explicit FTHeadlessOwner(FTInt mode = 0);
    ~FTHeadlessOwner() override;

    // Takes the view settings of another owner (fonts, colours, flags, zoom, view mode);
    // neither its display nor its document.
    void copySettings(const FTOwner& other);
    // Replaces the document by a copy of another (paragraphs, styles, tab stops, page
    // geometry), bound to this owner; it is laid out anew when composed.
    void copyDocument(const FTDocument& other);
    // A copy of a note's document lays the tabs its rows hold in runs at the stops, as the
    // note does (copySettings takes it).
    bool keepsTabsInRuns() const override { return mRunTabsAtStops; }

    // The display: its size follows the rectangle of the last drawing.
    QSize displaySize{1, 1};
    FTInt getDisplayWidth() const override { return displaySize.width(); }
    FTInt getDisplayHeight() const override { return displaySize.height(); }
    // Composes what changed (every page when paragraphs came or went) and draws the
    // visible area (from the display origin) into the rectangle of the painter.
    void draw(QPainter& painter, const QRect& rect);

    // Layout events, as the control raises them.
    std::function<void(FTParagraphProxy* proxy, FTLine& line, FTGraphics& g, bool drawSpaceBefore,
                       FTInt firstIndent, FTInt page, double x, double y, FTInt leftEdge,
                       FTInt rightEdge, FTInt alignment, bool printing, double scale)>
        DrawLine;
    std::function<std::shared_ptr<FTPage>()> NewPage;
    std::function<void(FTGraphics& g, FTPage& page, bool printing, double scale)> PrePageDraw;
    std::function<void(FTGraphics& g, FTPage& page, bool printing, double scale)> PostPageDraw;

    void callDrawLine(FTParagraphProxy* proxy, FTLine& line, FTGraphics& g, bool drawSpaceBefore,
                      FTInt firstIndent, FTInt page, double x, double y, FTInt leftEdge, FTInt rightEdge,
                      FTInt alignment, bool printing, double scale) override;
    std::shared_ptr<FTPage> callNewPage() override;
    void callPrePageDraw(FTGraphics& g, FTPage& page, bool printing, double scale) override;
    void callPostPageDraw(FTGraphics& g, FTPage& page, bool printing, double scale) override;

private:
    // The paragraph count at the last drawing: a change rebuilds every page.
    FTInt mLastParagraphCount = -1;
    bool mRunTabsAtStops = false;
};
