#pragma once
// A picture standing in a paragraph as one character.
//
// Three pictures, all 32-bit:
// - originalPicture: a copy of the picture as given; source of every redraw, of printing
//   and of the stored data;
// - display: the picture at the display scale, fitted into the page's text area;
// - scaledPicture: only while the user-chosen size differs from display's size.
// Units: currentWidth/currentHeight are document pixels (display's size / display
// scale); display and scaledPicture are device pixels. The resized size in document
// pixels is currentWidth x scaledWidthFactor by currentHeight x scaledHeightFactor.
//
// Invariants: display is null exactly when the item is empty (length 0, else 1); without
// scaledPicture both factors are 1.0, with it they are its size over display's; every
// picture made through createNewPicture is at least 3 x 3. Fitting bounds both sides to
// the text area, keeping the proportions, so a picture always fits a page.
//
// Limits: pictures and sizes may come from foreign documents; every allocation is bounded
// (FTUtilities::newPicture) and stored picture data is checked before it is decoded.
//
// Caches: hexPictureCache and rtfPictData hold the encodings the formats save; they are
// emptied (needsUpdate) whenever the picture changes and rebuilt by updateData from the
// document's update timer, or on demand by their getters.
//
// Files: FTPicture.cpp (model, sizing, caches, data), FTPicturePaint.cpp (painting,
// handles, mouse resizing), FTPictureXml.cpp (the XML format).

#include "formattedtext/FTObject.h"

#include <QCursor>
#include <QImage>
#include <optional>

class FTXmlAttributes;
class QDomDocument;
class QDomElement;
class QMimeData;
class QXmlStreamAttributes;

class FTPicture : public FTObject {
public:
    // inhibit keeps the caches as they are while the picture is set (used by clone).
    FTPicture(FTOwner* control, const QImage& picture, bool newId, bool inhibit);
    // Read from an element "FTPicture" (FTPictureXml.cpp): the shared attributes, the pixels
    // of "d" at "w" x "h" (sides kept within 1..kMaxPictureSide; data of neither layout
    // gives a blank picture), shown at "sw" x "sh" (own size when absent).
    FTPicture(FTOwner* control, const QDomElement& element, bool newId);
    FTPicture(FTOwner* control, const QXmlStreamAttributes& attributes, bool newId);
    FTPicture(FTOwner* control, const FTXmlAttributes& attributes, bool newId);

    // The element: the custom object's own (callSaveXML) or "FTPicture" with its pixels in
    // "d"; then own size, shown size and the shared attributes.
    void getXML(QDomDocument& document, QDomElement& parent) override;

    std::shared_ptr<FTObject> clone() override;
    // The owner's own RTF (callSaveRTF), else a group with the shared attributes and the
    // picture group of getPictureRTFData (FTRtfWriting.cpp).
    void getRTF(RTFWriter& writer) override;
    using FTObject::getRTF;
    FTInt getLength() const override { return display.isNull() ? 0 : 1; }
    bool isResizable() const override { return true; }
    void dump(QStringList& lines) const override;
    // 3 toggles underline, 4 toggles strikethrough, 0 clears both and the text colour.
    void changeStyle(FTInt code);
    using FTObject::changeStyle;

    // ---- content ----------------------------------------------------------------------------
    void setPicture(const QImage& picture);
    const QImage& getPicture() const { return scaledPicture.isNull() ? display : scaledPicture; }
    const QImage& getOriginalPicture() const { return originalPicture; }
    const QImage& getScaledPicture() const { return scaledPicture; }

    // ---- sizing -------------------------------------------------------------------------------
    static QImage createNewPicture(FTInt width, FTInt height, FTInt depth);
    void adjustDisplay(const QImage& picture);
    // Bounds a size in place to maxWidth x maxHeight (nothing when either is 0 or less).
    void checkDimensions(FTInt& width, FTInt& height, FTInt maxWidth, FTInt maxHeight,
                         bool keepProportions) const;
    void calculateScaleFactor();
    void resetScaled();
    virtual void resetSize();
    void setPictureSize(FTInt width, FTInt height);
    void scalePicture(double factor);
    void getCurrentSize(FTInt& width, FTInt& height);
    FTInt getPictureHeight() const;
    // The page's text area in device pixels at the display scale.
    void getMaximumSize(FTInt& maxWidth, FTInt& maxHeight) const;

    // ---- caches --------------------------------------------------------------------------------
    void markForUpdate();
    void updateData(bool force);
    // Pixels of originalPicture, 3 bytes each, column by column, Base64.
    QString getPictureHexData();
    // An RTF picture group of the picture as PNG.
    QString getPictureRTFData();
    // Rebuilds the picture from stored data: w x h x 3 bytes column by column, or the
    // padded layout of (w + 1) x (h + 1) x 3 bytes; no data gives a blank picture. False
    // (picture unchanged) when the size or the data cannot be such a picture.
    bool setPictureHexData(FTInt width, FTInt height, const QString& data);

    // ---- plain setters and getters --------------------------------------------------------------
    void setDescent(double value) { descent = value; }
    void setNudge(FTInt value) { nudge = double(value); }
    void setDrawBorder(bool value) { drawBorder = value; }
    void setDrawHandles(bool value) { drawHandles = value; }
    bool isResizeMode() const { return resizeMode; }
    void setResizeMode(bool value);
    std::optional<Qt::CursorShape> getCurrentCursor() const { return currentCursor; }
    void setCursor(Qt::CursorShape cursor);
    // The pointer last given is forgotten (the control shows the standard one).
    void forgetCursor() { currentCursor.reset(); }

    // ---- painting, hit tests and resizing (FTPicturePaint.cpp) ----------------------------
    QImage getHighlightPicture(FTInt width, FTInt height) const;
    QImage selectImage(const QImage& picture, bool selected) const;
    FTInt isPointInHandle(FTInt x, FTInt y) const;
    bool isPointWithin(FTInt x, FTInt y) const;
    void findDeltas(FTInt x, FTInt y, FTInt& deltaWidth, FTInt& deltaHeight);
    void resizePictureMouseDrag(FTInt handle, FTInt left, FTInt top, FTInt x, FTInt y,
                                bool keepProportions);

    // ---- hooks a custom object gives meaning to -----------------------------------------------
    virtual void callGotFocus() {}
    virtual bool callKeyDown(const QString& key) { return false; }
    virtual void callLostFocus() {}
    virtual void callMouseDown(FTInt x, FTInt y) {}
    virtual bool callMouseDrag(FTInt x, FTInt y) { return false; }
    virtual void callMouseMovement(FTInt x, FTInt y) {}
    virtual void callMouseUp(FTInt x, FTInt y) {}
    virtual bool callMouseWheel(FTInt x, FTInt y, FTInt deltaX, FTInt deltaY) { return false; }
    virtual void callPaint(FTGraphics& g, bool printing, double scale) {}
    virtual void callResize();
    virtual void callResized();
    virtual bool callSaveRTF(RTFWriter* writer) { return false; }
    virtual QDomElement callSaveXML(QDomDocument& document);
    virtual bool isCustom() const { return false; }

    // ---- fields ------------------------------------------------------------------------------------
    QImage originalPicture;
    QImage display;
    QImage scaledPicture;
    double scaledWidthFactor = 1.0;
    double scaledHeightFactor = 1.0;
    FTInt currentWidth = 0;
    FTInt currentHeight = 0;
    double slope = 1.0;  // height / width that resizing holds
    double descent = 0.0;
    double nudge = 0.0;
    bool drawBorder = true;
    Color borderColor = Colors::Black;
    bool drawHandles = false;
    bool resizeMode = false;
    std::optional<Qt::CursorShape> currentCursor;
    QString hexPictureCache;
    QString rtfPictData;
    bool needsUpdate = false;
    bool inhibitUpdates = false;
    QString associatedFolderItem;  // the file the picture was inserted from, if any

protected:
    double Event_Ascent(double scale) override;
    double Event_Height(double scale) override;
    double Event_Width(double scale, double xOffset) override;
    double Event_PartialWidth(FTInt first, FTInt last, double scale, double xOffset) override;
    void Event_ScaleChanged() override;
    void Event_PaintBackground(FTGraphics& g, FTInt x, FTInt y, FTInt leftEdge, FTInt rightEdge,
                               double top, double height, bool printing, double scale) override;
    void Event_PaintForeground(FTGraphics& g, FTInt x, FTInt y, FTInt leftEdge, FTInt rightEdge,
                               double spaceBefore, double spaceAfter, bool printing,
                               double scale) override;

    // Events this class raises for its own subclasses.
    virtual void Event_PicturePaintForeground(FTGraphics& g, FTInt x, FTInt y, FTInt leftEdge,
                                              FTInt rightEdge, double spaceBefore,
                                              double spaceAfter, bool printing, double scale) {}
    virtual void Event_PictureScaleChanged(FTGraphics& g) {}
    virtual bool handlesPictureScaleChanged() const { return false; }

    double displayScale() const;
    double safeSlope() const;
    // The picture reader after the shared attributes: pixels, shown size, ScaleChanged.
    void readPictureXml(const FTXmlAttributes& attributes);
    // Without a picture yet: the reading constructors set it.
    FTPicture(FTOwner* control, bool newId);
};
