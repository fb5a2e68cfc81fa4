#pragma once
// RTF reader: walks the tokens of an RTF text and raises an event for every item of
// content. A subclass implements the events it needs (the formatted-text RTF import) and
// reads the current character and paragraph state through getCurrentStyle and
// getCurrentParagraphAttributes while it handles one.
//
// States: one current character record and one current paragraph record (RTFAttributes.h).
// A "{" saves both and the matching "}" restores them, as RTF groups do; groups deeper
// than kMaxSavedGroups are counted but not saved, so they keep the deepest saved state
// until the group at the limit closes. mGroupLevel counts open groups (negative after
// excess closing braces). "\plain" resets the character record, "\pard" the paragraph
// record. At the end of the text the paragraph record is the one in force at the last
// content of the unfinished paragraph, so a last paragraph without "\par" keeps its
// formatting although its group has closed.
//
// Text: every text leaves the reader decoded. The current font's "\fcharset" picks the
// encoding (RTFCharsets.h); a font without one, or a character set without a converter,
// decodes through "\ansicpg", else "\ansi"/"\mac"/"\pc"/"\pca", else windows-1252. A code
// page whose text is not ASCII underneath (UTF-16, UTF-7) cannot be the one of an RTF text
// and is ignored. No byte is dropped: bytes the encoding cannot read become U+FFFD. A run
// of "\'xx" escapes is one segment; a run of "\u" escapes is one segment, surrogate halves
// joined, invalid code points U+FFFD; the rest of a text run that a "\u" fallback consumed
// only in part follows as its own segment. "\uc" counts of 0 to 9 fallback characters are
// taken; a larger or negative count is ignored, so a damaged one cannot swallow the text
// after it. The private-use characters through which symbol fonts (Symbol, Wingdings)
// give their bullets become the ordinary bullets (U+2022 and friends), which every font
// shows.
//
// Fonts: text outside any "\f", or with a font number the table lacks, is in the font
// that "\deff" names, as if that font were given; getCurrentStyle and the decoding see it.
//
// Ignorable groups ("{\*\dest ...}") are skipped whole, except "{\*\shppict ...}", the
// picture that its "{\nonshppict ...}" alternative stands in for (which is skipped). A
// group that opens with a bare "*" and a control word ("{*\generator ...}", as some
// writers spell the ignorable mark) is skipped the same way.
// Reading ends with the group that the text opens with ("{\rtf1 ... }"): whatever follows
// its closing brace is no part of the document.
// Fields, hyperlinks and pictures are read by RTFReaderFields.cpp, the font, colour and
// style tables by RTFReaderTables.cpp, control words by RTFReaderWords.cpp.
//
// Limits: parameters are clamped to 32 bits; tab stops per paragraph, picture sizes and
// picture data are bounded (RTFAttributes.h, RTFUtilities.h); every loop is linear in the
// input. parse never yields to the event loop: it runs inside paste and drop. It throws
// nothing of its own; an exception from an event handler ends the parse and reaches the
// caller (EndOfParsing is then not raised).
//
// Diagnostics: with TABLORIA_RTF_DIAGNOSTICS set at build time (off by default),
// unhandled control words that are not on the known-command list are logged
// (RTFCommandLog.h). Without it the command list stays empty and nothing is written.

#include "platform/Color.h"
#include "platform/TextEncoding.h"
#include "rtf/RTFAttributes.h"
#include "rtf/RTFLexer.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class RTFCharacterStyle;
class RTFParagraphStyle;
class RTFTextCollector;

class RTFReader {
public:
    static constexpr int kMaxSavedGroups = 1024;

    // applyStyles is kept for the reader's owner; nothing in the reader reads it.
    explicit RTFReader(bool applyStyles = false);
    virtual ~RTFReader();
    RTFReader(const RTFReader&) = delete;
    RTFReader& operator=(const RTFReader&) = delete;

    // Reads the whole text and raises the events. A reader serves one text: its state is
    // not reset between calls.
    void parse(const QByteArray& rtf);

    // The live records (not copies), valid while an event is handled. The character
    // record's font is the document's default font ("\deff") where no other was given.
    RTFStyleAttributes& getCurrentStyle();
    RTFParagraphAttributes& getCurrentParagraphAttributes() { return mParagraphAttributes; }
    // The stylesheet's styles, in the order of their first entry.
    std::vector<std::shared_ptr<RTFParagraphStyle>> getParagraphStyles() const;
    std::vector<std::shared_ptr<RTFCharacterStyle>> getCharacterStyles() const;

    // Colour list entry index (colour number minus 1), black when out of range.
    Color LookUpColor(qint64 index) const;
    // A copy of the font-table entry, or a font with no name and no character set.
    RTFFont LookUpFont(qint64 number) const;
    // The stored name of the paragraph style with that name (ignoring case), or empty.
    QString LookUpStyle(const QString& name) const;
    // Writes every token of rtf to the command log (only with diagnostics built in).
    virtual void LogAllCommands(const QByteArray& rtf);
    bool getApplyStyles() const { return mApplyStyles; }

protected:
    // ---- events ---------------------------------------------------------------------------
    virtual void StartOfParsing() {}
    virtual void EndOfParsing(const RTFDocumentAttributes& attributes) {}
    virtual void TextSegment(const QString& text) {}
    // "\" for "\\", "{" for "\{", "}" for "\}".
    virtual void EscapedCharacter(const QString& character) {}
    // "\par", "\line", and a backslash before a line end.
    virtual void NewParagraph() {}
    virtual void NonbreakingSpace() {}
    virtual void NonbreakingHyphen() {}
    virtual void HyphenationPoint() {}
    virtual void AddPicture(const QImage& picture) {}

private:
    struct SavedGroup {
        RTFStyleAttributes style;
        RTFParagraphAttributes paragraph;
    };
    enum class FieldKind { Drop, Hyperlink, Picture };

    // RTFReader.cpp: the loop, groups, text and Unicode.
    void dispatch(RTFLexer& lexer, const RTFLexer::Token& token);
    void openGroup();
    void closeGroup();
    // Opens or closes a group for a brace token: None for any other token, Inside while the
    // group begun at `start` is still open, Closed once its closing brace has been read.
    enum class Brace { None, Inside, Closed };
    Brace stepBrace(const RTFLexer::Token& token, qint64 start);
    // Reads and drops the rest of the current group, its closing brace included.
    void ParseConsume(RTFLexer& lexer);
    void ParseControlSymbol(const RTFLexer::Token& token, RTFLexer& lexer);
    void ParseText(const RTFLexer::Token& token, RTFLexer& lexer);
    void parseHexRun(const RTFLexer::Token& token, RTFLexer& lexer);
    QString ParseUnicodeString(const RTFLexer::Token& token, RTFLexer& lexer);
    void Skip(RTFLexer& lexer, qint64 count);
    // "\uc": the count in force changes only for a count readers take (0 to 9).
    void setUnicodeSkipCount(QByteArrayView parameter);
    // A group that opens with the text "*" and a control word: the ignorable mark written
    // without its backslash. The group is skipped; true when it was.
    bool skipStarredGroup(const RTFLexer::Token& token, RTFLexer& lexer);
    // The font the current text is in: the character record's, else the "\deff" one.
    const RTFFont& currentFont() const;
    void setDocumentCodePage(qint64 codePage);
    TextEncoding documentEncoding() const;
    TextEncoding encodingForCharset(qint64 charset) const;
    QString DecodeTextData(QByteArrayView data) const;
    // Takes the text to give it to TextSegment without a copy (bullets replaced in place).
    void EmitTextSegment(QString text);
    void EmitEscapedCharacter(const QString& text);
    void emitPicture(const QImage& picture);
    void endParagraph();
    // Content follows: the tabs of the cell ends before it go first.
    void flushCellTabs();
    void noteContent();
    static qint64 parameterValue(QByteArrayView parameter);
    static qint64 scriptValue(qint64 level, QByteArrayView parameter);
    static bool isWord(const RTFLexer& lexer, const RTFLexer::Token& token, QByteArrayView word);

    // RTFReaderWords.cpp: control words and diagnostics.
    void ParseControlWord(const RTFLexer::Token& token, RTFLexer& lexer);
    bool applyCharacterWord(QByteArrayView word, QByteArrayView parameter);
    bool applyParagraphWord(QByteArrayView word, QByteArrayView parameter);
    bool emitSpecialCharacter(QByteArrayView word);
    void IsUnknownCommand(QByteArrayView word, const char* location);
    void SetupKnownCommands();

    // RTFReaderTables.cpp: font, colour and style tables, document information.
    void ParseFontTable(RTFLexer& lexer);
    void ParseColorTable(RTFLexer& lexer);
    void ParseStyleSheet(RTFLexer& lexer);
    void ParseCharacterStyles(RTFLexer& lexer, qint64 number);
    void ParseDocumentInfo(RTFLexer& lexer);
    void collectNameToken(RTFLexer& lexer, const RTFLexer::Token& token, RTFTextCollector& name,
                          bool& nameDone, const TextEncoding& encoding);
    bool applyStyleWord(RTFCharacterStyle& style, RTFParagraphStyle* paragraph, QByteArrayView word,
                        QByteArrayView parameter, bool& lineSpacingGiven) const;
    void enterParagraphStyle(const std::shared_ptr<RTFParagraphStyle>& style);
    void enterCharacterStyle(const std::shared_ptr<RTFCharacterStyle>& style);

    // RTFReaderFields.cpp: fields, hyperlinks and pictures.
    void ParseField(RTFLexer& lexer, const RTFLexer::Token& fieldToken);
    FieldKind probeField(RTFLexer& lexer, qint64& endOffset, bool& closed);
    void ParseHyperlink(RTFLexer& lexer);
    void ParsePicture(RTFLexer& lexer, bool wholeField);
    QImage openPicture(const QByteArray& bytes, qint64 width, qint64 height, qint64 goalWidth,
                       qint64 goalHeight) const;
    QImage openMacPicture(const QByteArray& bytes, qint64 width, qint64 height, qint64 goalWidth,
                          qint64 goalHeight) const;

    QList<Color> mColors;
    QStringList mKnownCommands;
    bool mApplyStyles = false;
    QHash<qint64, RTFFont> mFonts;
    std::vector<std::shared_ptr<RTFParagraphStyle>> mParagraphStyles;
    std::vector<std::shared_ptr<RTFCharacterStyle>> mCharacterStyles;
    QHash<QString, qint64> mParagraphStyleIndex;  // case-folded name to position
    QHash<QString, qint64> mCharacterStyleIndex;
    qint64 mGroupLevel = 0;
    qint64 mDocumentCodePage = 0;
    TextEncoding mCodePageEncoding;  // of "\ansicpg", when it names a usable code page
    qint64 mDefaultFont = -1;        // "\deff"; -1 when the text names none
    RTFDocumentAttributes mDocumentAttributes;
    TextEncoding mEncoding;
    RTFParagraphAttributes mParagraphAttributes;
    RTFStyleAttributes mStyleAttributes;

    std::vector<SavedGroup> mSavedGroups;
    qint64 mUnsavedGroups = 0;
    bool mParagraphHasContent = false;
    RTFParagraphAttributes mContentParagraph;
    // Cell ends read since the row's last content: tabs still to go before the next one.
    qint64 mPendingCellTabs = 0;
    // Footnote marks read so far: the number the next one shows.
    qint64 mFootnoteCount = 0;
    // The last token dispatched opened a group: a bare "*" after it marks the group ignorable.
    bool mGroupJustOpened = false;
};
