#pragma once
// One node of the tree in which the RTF writer collects a document before writing it:
// a paragraph, or a group inside a paragraph (a run of text, a tab or a picture).
//
// A context holds the attributes given for it, its text (already escaped for RTF by the
// writer) or a picture group, and its own groups. Asked for its RTF it writes every
// attribute that passes its test, each time, without comparing itself with its parent:
// RTF group nesting alone makes a group inherit its paragraph's attributes.
//
// Units: lengths and tab positions are inches, written as twips; line spacing is a
// multiple of single spacing, written in 240ths of a line; font sizes are points, written
// as half-points. Alignment NoAlignment writes no alignment word.

#include "platform/Color.h"
#include "rtf/RTFUtilities.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class RTFKeyList;
class RTFWriter;

class RTFContext {
public:
    RTFContext() = default;
    RTFContext(const RTFContext&) = delete;
    RTFContext& operator=(const RTFContext&) = delete;

    // A new group of this context, starting from the defaults; owned by this context.
    RTFContext& newSubcontext();
    void addTabStop(double position) { tabstops.append(position); }
    void setSubscript(qint64 size) { scriptLevel = -1; fontSize = size; }
    void setSuperscript(qint64 size) { scriptLevel = 1; fontSize = size; }

    // Enters the colours this context and its groups use (only where their flags are set).
    void findColors(RTFKeyList& colorList) const;
    // Enters the non-empty font names of this context and its groups.
    void findFontNames(RTFKeyList& fontList) const;
    // The context's RTF: its words, its text or picture, then each group in braces.
    QByteArray getRTF(RTFWriter& writer) const;

    // Copies the nineteen compared attributes (see compare) from source.
    void copyAttributes(const RTFContext& source);
    // 0 when the two contexts count as equal, -1 otherwise: two one-byte texts of which
    // one is a tab are equal; else the nineteen attributes decide (names ignoring case).
    int compare(const RTFContext& other) const;
    // A readable listing of the attributes, one "  label" line each.
    QString dump() const;

    const std::vector<std::unique_ptr<RTFContext>>& groups() const { return mContextList; }

    double afterSpace = 0;
    RTFUtilities::RTFAlignment alignment = RTFUtilities::NoAlignment;
    Color backgroundColor;
    double beforeSpace = 0;
    bool bold = false;
    QString characterStyleName;
    double firstIndent = 0;
    QString font;
    qint64 fontSize = 0;
    Color foregroundColor;
    QString HyperLink;
    bool italic = false;
    double leftMargin = 0;
    double lineSpacing = 0;
    bool pageBreak = false;
    Color paragraphBackgroundColor;
    QString paragraphStyleName;
    QByteArray pictData;  // a complete RTF picture group, written in place of the text
    bool plain = false;   // held, compared and copied; never written
    double rightMargin = 0;
    qint64 scriptLevel = 0;
    bool strikeThrough = false;
    QList<double> tabstops;
    QByteArray text;      // escaped RTF text
    bool underline = false;
    bool useBackgroundColor = false;
    bool useForegroundColor = false;
    bool useParagraphBackgroundColor = false;

private:
    void paragraphWords(QByteArray& out, RTFWriter& writer) const;
    // The character words, a link's field with its text included.
    void characterWords(QByteArray& out, RTFWriter& writer) const;
    // Font, size, switches, colours and script: the look of the context's own text.
    void ownCharacterWords(QByteArray& out, RTFWriter& writer) const;

    std::vector<std::unique_ptr<RTFContext>> mContextList;
};
