#pragma once
// RTF writer: a document describes itself through a sequence of calls and getRTF returns
// it as one RTF text.
//
// Order of calls: the styles (addCharacterStyle, addParagraphStyle), the page setup
// (setPageSize, setDocumentMargins), then per paragraph newParagraph, the paragraph's
// attribute calls, and per item startGroup, the item's attribute calls, setText or
// setPicture, endGroup; finally getRTF. Attribute calls address getContext(): the open
// group, else the current paragraph; calls before the first newParagraph go to the
// default context, whose font becomes font 0 and which is never written as content.
// Font 0 is the default font ("\deff0") that readers give text without a font word, so
// the other fonts count from 1 and, without a default context font, the table has no
// font 0: text written without a font then reads back without one.
// Groups do not nest: startGroup while a group is open starts another one beside it.
//
// Output: 7-bit text. Everything copied into it is escaped: "\", "{" and "}" everywhere;
// ";" in font and style names; the double quote in a link target (as %22); other
// characters outside ASCII as "\'xx" (U+00A0..U+00FF) or "\uc0\uN " words (a character
// above U+FFFF as its two UTF-16 halves); a tab in text as "\tab "; control characters
// other than tab as "\'xx".
// The font and colour lists keep the order of first use, so the same calls give the same
// text. Numbers are written in the C locale.

#include "rtf/RTFAttributes.h"
#include "rtf/RTFContext.h"
#include "rtf/RTFKeyList.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

class RTFCharacterStyle;
class RTFParagraphStyle;

class RTFWriter {
public:
    RTFWriter();
    ~RTFWriter();
    RTFWriter(const RTFWriter&) = delete;
    RTFWriter& operator=(const RTFWriter&) = delete;

    // ---- building -----------------------------------------------------------------------
    void addCharacterStyle(std::shared_ptr<RTFCharacterStyle> style);
    void addParagraphStyle(std::shared_ptr<RTFParagraphStyle> style);
    // The paragraph style that paragraphs without a style word take: written as \s0, which
    // every reader gives such paragraphs. Without one, the paragraph styles count from 1
    // and such paragraphs stay in the reader's own default style.
    void setNormalParagraphStyle(const QString& name) { mNormalParagraphStyle = name; }
    void setPageSize(double width, double height);                               // inches
    void setDocumentMargins(double left, double right, double top, double bottom);  // inches
    void newParagraph();
    void startGroup();
    void endGroup();
    RTFContext& getContext();

    void addTabStop(double position) { getContext().addTabStop(position); }
    void setAfterSpace(double inches) { getContext().afterSpace = inches; }
    void setAlignment(RTFUtilities::RTFAlignment alignment) { getContext().alignment = alignment; }
    void setBackgroundColor(const Color& color);
    void setBeforeSpace(double inches) { getContext().beforeSpace = inches; }
    void setBold() { getContext().bold = true; }
    void setCharacterStyle(const QString& name) { getContext().characterStyleName = name; }
    void setFirstIndent(double inches) { getContext().firstIndent = inches; }
    void setFont(const QString& name) { getContext().font = name; }
    void setFontSize(qint64 points) { getContext().fontSize = points; }
    void setForegroundColor(const Color& color);
    void setHyperLink(const QString& target) { getContext().HyperLink = target; }
    void setItalic() { getContext().italic = true; }
    void setLeftMargin(double inches) { getContext().leftMargin = inches; }
    void setLineSpacing(double multiple) { getContext().lineSpacing = multiple; }
    void setPageBreak() { getContext().pageBreak = true; }
    void setParagraphBackgroundColor(const Color& color);
    void setParagraphStyle(const QString& name) { getContext().paragraphStyleName = name; }
    // A complete picture group, as RTFUtilities::convertPNG makes it; copied unchanged.
    void setPicture(const QByteArray& pictureGroup) { getContext().pictData = pictureGroup; }
    void setPlain() { getContext().plain = true; }
    void setRightMargin(double inches) { getContext().rightMargin = inches; }
    void setStrikeThrough() { getContext().strikeThrough = true; }
    void setUnderline() { getContext().underline = true; }
    void setSubscript(qint64 points) { getContext().setSubscript(points); }
    void setSuperscript(qint64 points) { getContext().setSuperscript(points); }
    // Sets the context's text, escaped; a later call replaces it.
    void setText(QStringView text) { getContext().text = escapeText(text); }

    // ---- lookups, answered while getRTF writes -----------------------------------------
    // "\fN" of a font name; KeyNotFoundException for a font the document does not use.
    QByteArray getFontNumber(const QString& fontName) const;
    // The colour's number as decimal text; KeyNotFoundException for an unused colour.
    QByteArray getColorNumber(const Color& color) const;
    QByteArray GetHyperLinkColorNumber() const { return QByteArray::number(mHyperlinkColor); }
    // "\csN <words>" of the first character style with that name (ignoring case), or empty.
    QByteArray getCharacterStyle(const QString& name);
    // "\sN <words>" of the first paragraph style with that name (ignoring case), or empty.
    QByteArray getParagraphStyle(const QString& name);

    // ---- writing --------------------------------------------------------------------------
    QByteArray getRTF();

    // ---- escaping ---------------------------------------------------------------------------
    static QByteArray escapeText(QStringView text);
    static QByteArray escapeName(QStringView name);        // also ";"
    static QByteArray escapeLinkTarget(QStringView target);  // also the double quote
    // A line-spacing multiple in 240ths of a line, as the integer RTF expects.
    static QByteArray lineSpacingTwips(double multiple);

    const RTFDocumentAttributes& documentAttributes() const { return mDocAttributes; }

private:
    void findFontNames();
    void findColors();
    void writeFontTable(QByteArray& out);
    void writeColorTable(QByteArray& out);
    void writeStylesheet(QByteArray& out);
    void writePreliminaries(QByteArray& out) const;
    void writeContent(QByteArray& out);

    std::vector<std::shared_ptr<RTFCharacterStyle>> mCharacterStyles;
    std::vector<std::shared_ptr<RTFParagraphStyle>> mParagraphStyles;
    QString mNormalParagraphStyle;
    RTFKeyList mColorList;
    RTFKeyList mFontList{true};
    std::vector<std::unique_ptr<RTFContext>> mContextList;
    std::unique_ptr<RTFContext> mDefaultContext;
    RTFContext* mCurrentContext = nullptr;
    RTFContext* mSubcontext = nullptr;
    RTFDocumentAttributes mDocAttributes;
    qint64 mHyperlinkColor = -1;
};
