#pragma once
// Base of every inline item a paragraph holds in reading order: style runs, tabs,
// markers, pictures and custom objects.
//
// Positions: characters of a paragraph are numbered from 1; an item occupies
// startPosition..endPosition = startPosition + getLength() - 1, so an item of length 0
// ends one before it starts. The paragraph numbers its items (updatePositions); an item
// only stores what it was given.
//
// The base item behaves as one opaque character: length 1, text one space (NUL with the
// pictures flag), character "@", not splittable. It carries the decorations every item
// shares (colours, underline, strikethrough, mark, opacity, shadow, hyperlink with four
// state colours) and answers the selection questions against the document.
//
// Measuring and painting are events: getAscent, getHeight, getWidth, drawBackground and
// drawForeground raise the Event_ hooks below, which each kind overrides; an unhandled
// event answers 0, false or nothing. The decoration painters (FTObjectDecorations.cpp)
// are called from those hooks.
//
// Fields are public: the formats, the formatting commands and the layout read and write
// them directly, as the stored document does. The back link to the paragraph is weak.

#include "formattedtext/FTBase.h"
#include "platform/Color.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

class FTXmlAttributes;
class QDomDocument;
class QDomElement;
class QXmlStreamAttributes;

// Only items and paragraphs hand out pointers to themselves: lines, proxies and the
// other model objects carry no link for it.
class FTObject : public FTBase, public std::enable_shared_from_this<FTObject> {
public:
    // Binds to the control (and its document); newId draws a fresh id.
    FTObject(FTOwner* control, bool newId);
    ~FTObject() override;

    // Read from an element of the XML format (FTObjectXml.cpp): the shared attributes (look,
    // link colours, shadow, transparency) and the owner's tag; a fresh id with newId. The
    // element form and the attribute-list form read alike.
    FTObject(FTOwner* control, const QDomElement& element, bool newId);
    FTObject(FTOwner* control, const QXmlStreamAttributes& attributes, bool newId);
    FTObject(FTOwner* control, const FTXmlAttributes& attributes, bool newId);

    // ---- the XML format (FTObjectXml.cpp) ------------------------------------------------------
    // Sets the shared attributes on the item's element: each only where the item has it
    // ("cuto" always), the tag last.
    void getBaseXML(QDomDocument& document, QDomElement& element) const;
    // Creates the item's element in the document, fills it and appends it to the parent (the
    // paragraph's element). The base item and markers are not stored: they write nothing.
    virtual void getXML(QDomDocument& document, QDomElement& parent) {}

    // ---- RTF (FTRtfWriting.cpp, FTRtfReader.cpp) ----------------------------------------------
    // Writes the item through the writer: the base item (markers) only its shared
    // attributes, onto the writer's current context; runs, tabs and pictures a group each.
    virtual void getRTF(RTFWriter& writer);
    // The range form every kind keeps: the empty text.
    virtual QString getRTF(FTInt first, FTInt last) const { return QString(); }
    // Strike-through, underline and the colours the RTF uses; then reset.
    void copyStyleData(const RTFStyleAttributes& attributes);

    // ---- copying --------------------------------------------------------------------------
    // The base item is not copied: clone answers the item itself.
    virtual std::shared_ptr<FTObject> clone();
    // Copies this item's attributes into target (id included; not the paragraph, the
    // empty-selection flag or the last drawn place).
    virtual void copy(FTObject& target) const;
    using FTBase::copy;
    // Copies the link (target, colours, underline flags; not the new-window flag), the
    // colour opacity and the shadow settings into target.
    void copyLinkAndShadow(FTObject& target) const;

    // ---- positions and paragraph ---------------------------------------------------------
    void setPosition(FTInt position);
    // Moves the item's numbers by delta without measuring it: the items after an edit
    // keep their lengths.
    void shiftPosition(FTInt delta) {
        startPosition += std::int32_t(delta);
        endPosition += std::int32_t(delta);
    }
    FTInt getStartPosition() const { return startPosition; }
    FTInt getEndPosition() const { return endPosition; }
    virtual FTInt getLength() const { return 1; }
    virtual FTInt seekEndPosition(FTInt first, FTInt available) { return 0; }
    void setParagraph(const std::shared_ptr<FTParagraph>& p) { mParagraph = p; }
    void setParagraph(std::weak_ptr<FTParagraph> p) { mParagraph = std::move(p); }
    std::shared_ptr<FTParagraph> getParagraph() const { return mParagraph.lock(); }
    FTInt getId() const { return id; }

    // ---- measuring (raise the events) ---------------------------------------------------
    double getAscent(double scale);
    double getHeight(double scale);
    double getDescent(double scale) { return getHeight(scale) - getAscent(scale); }
    double getWidth(double scale, double xOffset);
    double getWidth(FTInt first, FTInt last, double scale, double xOffset);
    // The display scale on screen, the given scale when printing.
    double getObjectScale(bool printing, double scale) const;
    void callScaleChanged() { Event_ScaleChanged(); }

    // ---- text (base behaviour; runs override) -------------------------------------------
    virtual QString getText(bool withPictures) const;
    virtual QString getText(FTInt first, FTInt last) const;
    virtual QString getCharacter(FTInt index) const;
    virtual void insertText(FTInt position, const QString& text) {}
    virtual void deleteLeft(FTInt index) {}
    virtual void deleteRight(FTInt count) {}
    virtual void deleteText(FTInt position) {}
    virtual void deleteMid(FTInt first, FTInt last) {}
    virtual bool isEmpty(bool lengthOnly) const { return false; }
    virtual void reset() {}
    bool hasLines() const { return underline || strikeThrough || marked; }
    void clearLines() { underline = strikeThrough = marked = false; }

    // ---- attribute commands (fields only; callers redraw and record undo) ------------------
    void changeColor(const Color& c) { textColor = c; }
    void changeBackgroundColor(const Color& c);
    void changeBackgroundColor() { useBackgroundColorFlag = false; }
    bool useBackgroundColor() const { return useBackgroundColorFlag; }
    Color getBackgroundColor() const { return backgroundColor; }
    virtual void changeStyle(FTInt code, bool value);
    void changeMark(const Color& c);
    void changeMark() { marked = false; }
    // The text colour's transparency in per cent (0 to 100; 0 opaque).
    double colorOpacity() const { return extras().colorOpacity; }
    void changeOpacity(double value);
    void changeShadow(bool on, const Color& color, double offset, double blur, double opacity,
                      double angle);
    void changeHyperLink(const QString& link, bool newWindow);
    void changeHyperLinkColor(const Color& normal, const Color& rollover, const Color& visited,
                              const Color& disabled, bool ulNormal, bool ulRollover,
                              bool ulVisited, bool ulDisabled);
    // State 0 normal, 1 rollover, 2 visited, 3 disabled; other states are black.
    Color getHyperLinkColor(FTInt state) const;
    void getHyperLinkColorAndUnderline(Color& normal, Color& rollover, Color& visited,
                                       Color& disabled, bool& ulNormal, bool& ulRollover,
                                       bool& ulVisited, bool& ulDisabled) const;
    void removeHyperlinks();
    // Takes what the style defines of the item's attributes (here: the background).
    virtual void updateWithStyle(const FTCharacterStyle* style);
    void setTrimSide(FTInt value);
    FTInt getTrimSide() const { return extras().trimSide; }
    // Highlight colour of a selected object (darkened where the item has a background).
    Color getObjectColor() const;

    // ---- selection ------------------------------------------------------------------------------
    // The selected part in 1-based positions inside the item, unclamped; (-1, -1) when none.
    void getSelection(FTInt& first, FTInt& last);
    bool isSelected() const;
    bool isFirstPositionSelected();
    bool isLastPositionSelected();
    void saveSelectDimensions(FTInt x, FTInt y, FTInt width, FTInt height);
    void getSelectionDimensions(FTInt& x, FTInt& y, FTInt& width, FTInt& height) const;

    // ---- painting ---------------------------------------------------------------------------
    void drawBackground(FTGraphics& g, FTInt x, FTInt y, FTInt leftEdge, FTInt rightEdge,
                        double top, double height, bool printing, double scale);
    void drawForeground(FTGraphics& g, FTInt page, FTInt x, FTInt y, FTInt leftEdge,
                        FTInt rightEdge, double spaceBefore, double spaceAfter, bool printing,
                        double scale);
    // Where the item was last drawn: page, x and the baseline's y (0, -11, 0 before it was).
    void getLastDrawnCoordinates(FTInt& page, FTInt& x, FTInt& y) const;
    void setLastDrawnCoordinates(FTInt page, FTInt x, FTInt y);
    FTInt lastDrawnPage() const { return extras().lastDrawnPage; }
    FTInt lastDrawnX() const { return extras().lastDrawnX; }
    FTInt lastDrawnY() const { return extras().lastDrawnY; }

    // The six decoration painters (FTObjectDecorations.cpp).
    void drawUnderline(FTGraphics& g, FTInt width, FTInt x, FTInt y, bool printing, double scale);
    void drawStrikethrough(FTGraphics& g, FTInt width, FTInt x, FTInt y, bool printing,
                           double scale);
    void drawMark(FTGraphics& g, FTInt width, FTInt x, FTInt y, bool printing, double scale);
    void drawHyperLink(FTGraphics& g, FTInt width, FTInt x, FTInt y, bool printing, double scale);
    void drawObjectBackground(FTGraphics& g, FTInt x, FTInt rightEdge, double top, double height,
                              bool printing, double scale);
    void drawSelectedBackground(FTGraphics& g, FTInt x, FTInt rightEdge, double top,
                                double height, bool printing);

    // ---- contextual menu ------------------------------------------------------------------
    bool callConstructContextualMenu(MenuItem* base, FTInt x, FTInt y) {
        return Event_ConstructContextualMenu(base, x, y);
    }
    bool callContextualMenuAction(MenuItem* hitItem) { return Event_ContextualMenuAction(hitItem); }

    // ---- kind --------------------------------------------------------------------------------
    virtual bool isMonolithic() const { return true; }
    // Whether drawing records where the item went: pictures and objects are found on the
    // page by it; text is found by position, so a drawn run or tab keeps no extras for it.
    virtual bool remembersDrawnPlace() const { return true; }
    virtual bool isResizable() const { return false; }
    virtual bool isSame(const FTObject& other) const { return true; }

    // ---- diagnostics ---------------------------------------------------------------------
    virtual void dump(QStringList& lines) const;

    // ---- fields ----------------------------------------------------------------------------
    // What few items carry (a shadow, a link and its colours, the last selection band, a
    // transparent text colour, where a picture was last drawn)
    // lives apart and is made on first change: most runs of a long text carry none of it,
    // and an item without it reads the defaults below.
    struct Extras {
        bool hasShadow = false;
        Color shadowColor = Colors::Black;
        double shadowOffset = 0.0;
        double shadowBlur = 0.0;
        double shadowOpacity = 0.0;
        double shadowAngle = 0.0;  // degrees
        QString HyperLink;
        bool inNewWindow = false;
        bool useCustomHyperLinkColor = false;
        bool noHyperlinkUlNormal = false;
        bool noHyperlinkUlRollover = false;
        bool noHyperlinkUlVisited = false;
        bool noHyperlinkUlDisabled = false;
        Color hyperLinkColor{0x00, 0x00, 0xFF};
        Color hyperLinkColorRollover{0xFF, 0x00, 0x00};
        Color hyperLinkColorVisited{0x80, 0x00, 0x80};
        Color hyperLinkColorDisabled{0xC0, 0xC0, 0xC0};
        FTInt selectX = 0;
        FTInt selectY = 0;
        FTInt selectWidth = 0;
        FTInt selectHeight = 0;
        FTInt trimSide = 0;
        double colorOpacity = 0.0;  // per cent, 0 to 100
        std::int32_t lastDrawnPage = 0;
        std::int32_t lastDrawnX = -11;
        std::int32_t lastDrawnY = 0;
        bool operator==(const Extras&) const = default;
    };
    // The item's extras, or the defaults when it has none.
    const Extras& extras() const { return mExtraData ? *mExtraData : kNoExtras; }
    // The item's own extras, made when it has none.
    Extras& editExtras();
    // Lets go of extras that hold nothing but the defaults.
    void compactExtras();

    // Positions, ids and pixels fit 32 bits (ids wrap below 2^31); a long text holds
    // millions of items, so they are stored narrow and read as FTInt.
    // The item's own fields follow its links below, so that they end the item with its
    // flags: a run's one-byte fields and flags then fill the space after them, which
    // keeps every loaded run 16 bytes smaller.

protected:
    // ---- events each kind handles; unhandled ones answer 0, false or nothing ----------------
    virtual double Event_Ascent(double scale) { return 0.0; }
    virtual double Event_Height(double scale) { return 0.0; }
    virtual double Event_Width(double scale, double xOffset) { return 0.0; }
    virtual double Event_PartialWidth(FTInt first, FTInt last, double scale, double xOffset) {
        return 0.0;
    }
    virtual void Event_PaintBackground(FTGraphics& g, FTInt x, FTInt y, FTInt leftEdge,
                                       FTInt rightEdge, double top, double height, bool printing,
                                       double scale) {}
    virtual void Event_PaintForeground(FTGraphics& g, FTInt x, FTInt y, FTInt leftEdge,
                                       FTInt rightEdge, double spaceBefore, double spaceAfter,
                                       bool printing, double scale) {}
    virtual void Event_ScaleChanged() {}
    virtual bool Event_ConstructContextualMenu(MenuItem* base, FTInt x, FTInt y) { return false; }
    virtual bool Event_ContextualMenuAction(MenuItem* hitItem) { return false; }

    // The paragraph the item's positions refer to; throws NilObjectException when missing.
    std::shared_ptr<FTParagraph> requireParagraph() const;
    // The item reader: the shared attributes, with the owner's tag decoded after the look and
    // before the link, shadow and transparency. Each kind calls it from its own reading
    // constructor, so that the owner's handler meets the item as what it is.
    void readBaseXml(const FTXmlAttributes& attributes);

    std::weak_ptr<FTParagraph> mParagraph;

private:
    static const Extras kNoExtras;
    std::unique_ptr<Extras> mExtraData;

public:
    std::int32_t startPosition = 0;
    std::int32_t endPosition = 0;
    std::int32_t id = 0;
    Color textColor = Colors::Black;
    Color backgroundColor = Colors::White;
    Color markColor = Colors::Black;
    // The flags share one byte; a style run's own small fields follow in the next.
    bool useBackgroundColorFlag : 1 = false;
    bool underline : 1 = false;
    bool strikeThrough : 1 = false;
    bool marked : 1 = false;
    bool emptySelect : 1 = false;
    // A copy a composed line made for itself (part of an item, or an item the line changes
    // at its edges); the line's other items are the paragraph's own (FTLine.h). Never copied.
    bool lineCopy : 1 = false;
};
