#pragma once
// One tab character among a paragraph's items. It reaches from wherever it starts on its
// line to the paragraph's next tab stop, which the paragraph works out when it lays out
// its tabs and hands over through setTabPosition (inches from the paragraph's left edge);
// the stop is taken at the scale the line is measured at.
// Its ascent and height are those of the control's default font and size; it draws a
// dot while the control shows invisibles. A tab whose left edge lies at or beyond its
// stop is 0 wide, never less.

#include "formattedtext/FTObject.h"

class FTTab : public FTObject {
public:
    FTTab(FTOwner* control, bool newId);
    // Read from an element "FTTab": the shared attributes only (FTObjectXml.cpp).
    FTTab(FTOwner* control, const QDomElement& element, bool newId);
    FTTab(FTOwner* control, const QXmlStreamAttributes& attributes, bool newId);
    FTTab(FTOwner* control, const FTXmlAttributes& attributes, bool newId);
    void getXML(QDomDocument& document, QDomElement& parent) override;

    // A new tab with this one's attributes: copies never share items.
    std::shared_ptr<FTObject> clone() override;
    // A group holding the shared attributes and one tab character (FTRtfWriting.cpp).
    void getRTF(RTFWriter& writer) override;
    using FTObject::getRTF;
    void setTabPosition(double inches) { tabPosition = inches; }
    // A tab reads as TAB in every text, ranges included.
    QString getText(bool withPictures) const override { return QStringLiteral("\t"); }
    QString getText(FTInt first, FTInt last) const override { return QStringLiteral("\t"); }
    FTInt seekEndPosition(FTInt first, FTInt available) override { return 1; }
    bool remembersDrawnPlace() const override { return false; }

    double tabPosition = 0.0;

protected:
    double Event_Ascent(double scale) override;
    double Event_Height(double scale) override;
    double Event_Width(double scale, double xOffset) override;
    double Event_PartialWidth(FTInt first, FTInt last, double scale, double xOffset) override;
    void Event_PaintBackground(FTGraphics& g, FTInt x, FTInt y, FTInt leftEdge, FTInt rightEdge,
                               double top, double height, bool printing, double scale) override;
    void Event_PaintForeground(FTGraphics& g, FTInt x, FTInt y, FTInt leftEdge, FTInt rightEdge,
                               double spaceBefore, double spaceAfter, bool printing,
                               double scale) override;

private:
    double reach(double scale, double xOffset) const;
};
