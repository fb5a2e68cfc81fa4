#pragma once
// What a document and every model object under it need of whoever shows them, gathered
// in one place so that a document needs no widget:
// - the view settings: zoom and view mode, default font, size and colours, pictures
//   allowed, invisibles, read-only, link colours, margin guides;
// - the display: its origin (where the visible area begins), its size, the caret's last
//   drawn place, whether it moved since the last drawing;
// - the focus;
// - notifications and events: "changed" (the document wants to be laid out and drawn
//   again), the drawing hooks (DrawLine, NewPage, PrePageDraw, PostPageDraw), selection
//   and caret reports, spell checking, pictures offered, tags, the default paragraph
//   style, the typing style, scrolling and the pointer's shape. Each answers nothing
//   (or "not handled") unless an owner overrides it.
//
// Two owners exist: the control (FormattedText, a widget) and FTHeadlessOwner (no widget:
// printing, the report layer's text elements, tests). Settings are plain fields, as the
// control has always shown them; model objects read them through their link (FTBase).
//
// Lifetime: the owner owns its document; model objects hold an FTOwnerLink, which reads
// as missing once the owner is destroyed (as a QPointer would), so an object that
// outlives its owner throws NilObjectException instead of touching freed memory.

#include "formattedtext/FTForward.h"
#include "formattedtext/FTOwnerLink.h"
#include "formattedtext/FTSpellCheckWord.h"
#include "formattedtext/FTUtilities.h"
#include "platform/Color.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QDomElement;
class QXmlStreamAttributes;

class FTOwner {
public:
    FTOwner();
    virtual ~FTOwner();
    FTOwner(const FTOwner&) = delete;
    FTOwner& operator=(const FTOwner&) = delete;

    const std::shared_ptr<FTDocument>& getDoc() const { return mDoc; }

    // ---- view settings ---------------------------------------------------------------
    QString DefaultFont() const { return mDefaultFont; }
    void setDefaultFont(const QString& name) { mDefaultFont = checkFontName(name); }
    FTInt DefaultFontSize() const { return mDefaultFontSize; }
    void setDefaultFontSize(FTInt size) {
        mDefaultFontSize = size <= 0 ? 12 : std::min(size, FTUtilities::kLargestFontSize);
    }
    Color DefaultTextColor() const { return mDefaultTextColor; }
    void setDefaultTextColor(Color c) { mDefaultTextColor = c; }
    // "System" and "SmallSystem" (any letter case) and an empty name mean "Arial"; others
    // are trimmed.
    static QString checkFontName(const QString& name);

    bool AllowPictures = true;
    bool AllowBackgroundUpdates = true;
    bool SpellCheckWhileTyping = false;
    bool ShowInvisibles = false;
    bool ShowPilcrows = false;
    Color InvisiblesColor{0x99, 0x99, 0x99};
    bool ReadOnly = false;
    bool InhibitSelections = false;
    Color BackgroundColor = Colors::White;
    bool ShowMarginGuides = false;
    Color MarginGuideColor{0xCC, 0xCC, 0xCC};
    Color CaretColor = Colors::Black;
    bool AutoComplete = false;
    // Link colours items use while they have none of their own.
    Color defaultHyperLinkColor{0x00, 0x00, 0xFF};
    Color defaultHyperLinkColorRollover{0xFF, 0x00, 0x00};
    Color defaultHyperLinkColorVisited{0x80, 0x00, 0x80};
    Color defaultHyperLinkColorDisabled{0xCC, 0xCC, 0xCC};

    // View modes: 0 page, 1 normal, 2 edit, 3 single line.
    FTInt Mode = 1;
    bool isPageViewMode() const { return Mode == 0; }
    bool isNormalViewMode() const { return Mode == 1; }
    bool isEditViewMode() const { return Mode == 2; }
    bool isSingleViewMode() const { return Mode == 3; }

    // Set while drawing for a high-density display: the display scale doubles.
    bool isDoubleDensity() const { return mDoubleDensity; }
    void setDoubleDensity(bool on) { mDoubleDensity = on; }
    double getScale() const { return mScale; }
    // Zoom; ignored for 0 or less and in edit and single-line view, otherwise kept within
    // kMinScale..kMaxScale. The display scale never drops below 1. With notify the
    // document's clipping page and layout follow (scaleChanged).
    void setScale(double value, bool notify);
    static constexpr double kMinScale = 0.05;
    static constexpr double kMaxScale = 16.0;
    double getDisplayScale() const { return mDoubleDensity ? mDisplayScale * 2.0 : mDisplayScale; }
    double GetResolution() const { return mDoubleDensity ? 144.0 : 72.0; }

    // ---- the display ----------------------------------------------------------------------
    // The display origin: how far the visible area is scrolled (0 or negative) and where
    // the content starts across it.
    FTInt xDisplayPosition = 0;
    FTInt yDisplayPosition = 0;
    FTInt xDisplayAlignmentOffset = 0;
    FTInt getXDisplayPosition() const { return xDisplayPosition; }
    FTInt getYDisplayPosition() const { return yDisplayPosition; }
    virtual FTInt getDisplayWidth() const = 0;
    virtual FTInt getDisplayHeight() const = 0;
    // Device pixels per display pixel (a high-density screen); the pictures the document
    // draws the display through carry it, so their logical size stays the same.
    virtual double displayPixelRatio() const { return 1.0; }
    // A point of the display as a page number and a point on that page.
    void convertDisplayToPageCoordinates(FTInt x, FTInt y, FTInt& page, FTInt& pageX, FTInt& pageY) const;
    // The page that shows the picture and the picture's top-left corner on it (from where
    // it was last drawn); false with 0, 0 when no page shows it.
    bool findPictureCoordinates(const std::shared_ptr<FTPicture>& picture, FTInt& page, FTInt& x, FTInt& y) const;
    // Set when the display moved or was resized, cleared by the owner after a drawing:
    // page frames are drawn again only after a move.
    bool hasMoved = true;
    bool displayMoved() const { return hasMoved; }
    bool backgroundInvalid = false;
    // The area around the pages is painted again at the next drawing.
    void invalidateBackground() { backgroundInvalid = hasMoved = true; }
    // Updates are held off (printing): the changed notification and drawing wait.
    bool inhibitUpdates = false;
    bool setInhibitUpdates(bool inhibit);
    // The caret's left and top in pixels, for the text-input protocol; the top of the first
    // page drawn in page view. Written by drawing.
    FTInt caretLeft = 0;
    FTInt caretTop = 0;
    FTInt firstPageTop = 0;
    // The caret's pixels in both blink states, for a control that repaints a blink by itself:
    // it asks for them (wanted) before a drawing, and the proxy holding the caret keeps the
    // pixels of the caret's rectangle (in the drawing's pixels) as they are with the caret
    // shown and with it hidden, drawn as the drawing draws them (placed).
    struct CaretOverlay {
        bool wanted = false;
        bool placed = false;
        QRect rect;
        QImage shown;
        QImage hidden;
        // The caret was drawn in the drawing without its pixels kept.
        bool drawnDirectly = false;
        // The caret's drawing and the keeping of its pixels, put off by the proxy until the
        // page has drawn every line (the page runs it).
        std::function<void()> finish;
        FTInt paragraph = -1;
        FTInt offset = -1;
        bool bias = false;
    };
    CaretOverlay caretOverlay;

    // ---- focus ------------------------------------------------------------------------------
    bool getFocusState() const { return mFocusState; }
    void setFocusState(bool focused) { mFocusState = focused; }

    // Whether the content is plain text whose look follows from the text (a code field):
    // the clipboard then gets the text alone and undo steps keep text, not XML.
    virtual bool holdsPlainText() const { return false; }
    // Whether the owner makes the runs of its lines from their text (a colouring code
    // field), which takes tabs into the runs as characters: text of more than a tab then
    // goes in with its tabs so, as the colouring would leave it, and not as tab items for the
    // colouring to replace (FTDocument::insertString). A tab typed alone is a tab item.
    virtual bool takesTabsIntoRuns() const { return false; }
    // Whether text of more than a tab keeps its tabs in the runs as characters although
    // the owner does not colour them (a note, a plain code field): a spreadsheet's row is
    // then one run, where tab items cost a tab and a run a cell. Such a tab is laid out,
    // drawn and written as a tab item is (FTLine::shownItems, FTParagraphRunTabs.cpp).
    virtual bool keepsTabsInRuns() const { return false; }
    // Tabs held in runs stand at the tab stops (not measured as characters of their run).
    bool laysRunTabsAtStops() const { return keepsTabsInRuns() && !takesTabsIntoRuns(); }

    // ---- notifications and events --------------------------------------------------------
    // The document changed in a way that wants a new layout and drawing (an object grew,
    // spelling marks changed). Owners that cache drawings read the document's revision.
    virtual void documentChanged() {}
    virtual void callDrawLine(FTParagraphProxy* proxy, FTLine& line, FTGraphics& g, bool drawSpaceBefore,
                              FTInt firstIndent, FTInt page, double x, double y, FTInt leftEdge,
                              FTInt rightEdge, FTInt alignment, bool printing, double scale) {}
    virtual std::shared_ptr<FTPage> callNewPage() { return nullptr; }
    virtual void callPrePageDraw(FTGraphics& g, FTPage& page, bool printing, double scale) {}
    virtual void callPostPageDraw(FTGraphics& g, FTPage& page, bool printing, double scale) {}
    virtual void callSelectionChangedEvent() {}
    virtual void callInsertionPointChangedEvent(const std::shared_ptr<FTInsertionOffset>& oldPosition,
                                                const std::shared_ptr<FTInsertionOffset>& newPosition) {}
    // The owner's misspelled words of a paragraph's text; none without a handler.
    virtual std::vector<FTSpellCheckWord> callSpellCheckParagraphEvent(const QString& text) { return {}; }
    // Offers an inserted picture to the owner; true when the owner has dealt with its size.
    virtual bool checkPicture(const std::shared_ptr<FTPicture>& picture) { return false; }
    virtual void speakText(const QString& text, bool interrupt) {}
    // ---- the XML format's hooks (see FormattedText's events of the same names) -----------
    // The owner's tag text for an object; empty for none.
    virtual QString callXmlEncodeTag(const FTBase& object) { return QString(); }
    // Hands a non-empty "tg" value, decoded from Base64, with its object to the owner.
    virtual void callXmlDecodeTag(const QString& text, FTBase& object) {}
    // The owner's item for an element the paragraph readers do not know; null for none.
    virtual std::shared_ptr<FTObject> callXmlObjectCreate(const QDomElement& element) { return nullptr; }
    virtual std::shared_ptr<FTObject> callXmlObjectCreate(const QXmlStreamAttributes& attributes) {
        return nullptr;
    }
    // An element nobody made an item of.
    virtual void callUnrecognizedXmlObject(const QDomElement& element) {}
    virtual void callUnrecognizedXmlObject(const QXmlStreamAttributes& attributes) {}
    // Pixels the XML read in progress may still allocate beyond what its data holds
    // (FTXmlReadScope); -1 outside a read.
    FTInt xmlPictureBudget = -1;
    virtual void callObjectDoubleClick(const std::shared_ptr<FTObject>& item) {}
    // The owner's default paragraph style for a new document; null: built from the defaults.
    virtual std::shared_ptr<FTParagraphStyle> callDefaultParagraphStyle() { return nullptr; }
    // The typing style; null when there is none.
    virtual std::shared_ptr<FTCharacterStyle> getCurrentStyleBinding() const { return nullptr; }
    // The word before the caret and the completions offered for it.
    virtual void getAutoCompleteOptions(QString& prefix, QStringList& options);
    virtual void positionAutoCompleteWindow(FTInt x, FTInt y) {}
    // Scrolls the view so that the vertical display position is `position` (clamped).
    virtual void scrollToVerticalPosition(FTInt position) {}
    // The pointer's shape over the display (picture resize handles); true when it changed.
    virtual bool setPointerShape(Qt::CursorShape shape) { return false; }

protected:
    // After setScale with notify: the clipping page, every paragraph and item follow.
    virtual void scaleChanged();

    std::shared_ptr<FTDocument> mDoc;
    QString mDefaultFont = QStringLiteral("Arial");
    FTInt mDefaultFontSize = 12;
    Color mDefaultTextColor = Colors::Black;
    bool mDoubleDensity = false;
    double mScale = 1.0;
    double mDisplayScale = 1.0;
    bool mFocusState = false;

private:
    friend class FTOwnerLink;
    FTOwnerLink mSlot;
};
