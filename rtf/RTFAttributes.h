#pragma once
// The RTF reader's state records: the current font, character formatting, paragraph
// formatting and page setup. Plain values: copying a record copies everything (the font
// included), so a saved group state never shares anything with the live one.
//
// Units: every length here is twips (1440 to the inch), as the RTF text gives it; the
// formats that read these records convert once. Font sizes are whole points. Colours are
// opaque Color values.
//
// The reader keeps one record of each kind. Opening a group saves the character and
// paragraph records and closing it restores them (see RTFReader.h); "\plain" resets the
// character record and "\pard" the paragraph record.

#include "platform/Color.h"
#include "rtf/RTFUtilities.h"

#include <QList>
#include <QString>

struct RTFFont {
    qint64 characterSet = -1;  // the RTF "\fcharset" number; -1 when the font declares none
    QString font;              // the name as the font table gives it

    RTFFont clone() const { return *this; }
    // Records read one after another share the name's text: the same text is the same
    // name, without comparing its characters (a reader compares records at every paragraph end).
    bool operator==(const RTFFont& other) const {
        return characterSet == other.characterSet &&
               ((font.constData() == other.font.constData() && font.size() == other.font.size()) ||
                font == other.font);
    }
    bool hasCharSet() const { return characterSet >= 0; }
    void reset();
};

struct RTFStyleAttributes {
    Color backgroundColor = Colors::Black;  // counts only while useBackgroundColor
    bool bold = false;
    qint64 characterStyle = 0;              // number of the last "\cs"
    RTFFont font;
    qint64 fontSize = 0;                    // points; 0 when none was given
    QString hyperlink;                      // target of the link whose text is being read
    bool italic = false;
    qint64 scriptLevel = 0;                 // 0 normal, > 0 superscript, < 0 subscript
    bool strikeThrough = false;
    Color textColor = Colors::Black;        // counts only while useForegroundColor
    bool underline = false;
    qint64 unicodeSkipCount = 1;            // fallback characters after each "\u"
    bool useBackgroundColor = false;
    bool useForegroundColor = false;

    RTFStyleAttributes() = default;
    // A fresh record, or a copy of other when one is given.
    explicit RTFStyleAttributes(const RTFStyleAttributes* other);
    // The "\plain" values: background white, everything else cleared; the Unicode skip
    // count is kept.
    void reset();
    void setStyle(const RTFStyleAttributes& other) { *this = other; }
    bool operator==(const RTFStyleAttributes&) const = default;
};

struct RTFParagraphAttributes {
    // Tab stops of one paragraph beyond this many are dropped (RTF writers use far fewer).
    static constexpr int kMaxTabStops = 256;

    double afterspace = 0;
    RTFUtilities::RTFAlignment alignment = RTFUtilities::Left;  // NoAlignment after reset
    Color backgroundColor = Colors::White;
    double beforeSpace = 0;
    double firstIndent = 0;
    double leftMargin = 0;
    double lineSpacing = 0;  // twips, never negative; 0 when none was given
    bool pageBreak = false;
    double rightMargin = 0;
    QList<qint64> tabStops;  // positions in twips, in the order given

    void reset();
    bool operator==(const RTFParagraphAttributes&) const = default;
};

struct RTFDocumentAttributes {
    qint64 bottomMargin = 1440;
    qint64 leftMargin = 1440;
    qint64 pageHeight = 15840;
    qint64 pageWidth = 12240;
    qint64 rightMargin = 1440;
    qint64 topMargin = 1440;
};
