// The reader's dispatch of control words in the document body: character, paragraph and
// page formatting, character sets, special characters, and the destinations handed to the
// table, field and picture readers. A word that matches nothing is ignored (and logged
// when diagnostics are built in). Lengths stay in twips.
//
// Tables: "\cell" ends a cell with a tab and "\row" ends the row with a paragraph end, so
// a row reads as its cells' texts between tabs. The tab of a cell end waits for the next
// content of the row: the last cell's end adds nothing before the row's paragraph end.
// Headers, footers, notes, index entries and numbering templates are destinations whose
// text is no part of the body: they are skipped whole. A footnote's mark in the body
// ("\chftn") reads as the note's number in superscript digits ("¹"), which stay a mark
// wherever the text goes, plain text included, instead of joining the word before it
// ("region1").
//
// Character background: "\cb", and the highlight words "\chcbpat" and "\highlight" that
// word processors write for marked text; for these two colour 0 means no highlight.

#include "rtf/RTFCommandLog.h"
#include "rtf/RTFReader.h"

#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

enum class Word {
    // character sets and Unicode
    Ansi, Mac, Pc, Pca, AnsiCodePage, Unicode, DefaultFont,
    // destinations
    FontTable, ColorTable, StyleSheet, Info, Field, Picture, ShapePicture, NonShapePicture, Consume,
    // page setup
    PaperWidth, PaperHeight, MarginLeft, MarginRight, MarginTop, MarginBottom,
    // paragraphs and tables
    Par, Line, Pard, Style, Cell, Row,
    // the automatic number of a footnote's mark
    FootnoteMark,
};

const std::unordered_map<std::string_view, Word>& words() {
    static const std::unordered_map<std::string_view, Word> table = {
        {"\\ansi", Word::Ansi}, {"\\mac", Word::Mac}, {"\\pc", Word::Pc}, {"\\pca", Word::Pca},
        {"\\ansicpg", Word::AnsiCodePage}, {"\\u", Word::Unicode}, {"\\deff", Word::DefaultFont},
        {"\\fonttbl", Word::FontTable}, {"\\colortbl", Word::ColorTable},
        {"\\stylesheet", Word::StyleSheet}, {"\\info", Word::Info}, {"\\field", Word::Field},
        {"\\pict", Word::Picture}, {"\\shppict", Word::ShapePicture},
        {"\\nonshppict", Word::NonShapePicture},
        {"\\mmath", Word::Consume}, {"\\mbrk", Word::Consume}, {"\\msmall", Word::Consume},
        {"\\mdisp", Word::Consume}, {"\\ml", Word::Consume}, {"\\mr", Word::Consume},
        {"\\mdef", Word::Consume}, {"\\mwrap", Word::Consume}, {"\\mint", Word::Consume},
        {"\\mnary", Word::Consume},
        // Page furniture, notes and index entries are no part of the body's text.
        {"\\header", Word::Consume}, {"\\headerl", Word::Consume}, {"\\headerr", Word::Consume},
        {"\\headerf", Word::Consume}, {"\\footer", Word::Consume}, {"\\footerl", Word::Consume},
        {"\\footerr", Word::Consume}, {"\\footerf", Word::Consume}, {"\\footnote", Word::Consume},
        {"\\annotation", Word::Consume}, {"\\ftnsep", Word::Consume}, {"\\ftnsepc", Word::Consume},
        {"\\ftncn", Word::Consume}, {"\\aftnsep", Word::Consume}, {"\\aftnsepc", Word::Consume},
        {"\\aftncn", Word::Consume}, {"\\xe", Word::Consume}, {"\\tc", Word::Consume},
        {"\\txe", Word::Consume}, {"\\rxe", Word::Consume}, {"\\pn", Word::Consume},
        {"\\pntxta", Word::Consume}, {"\\pntxtb", Word::Consume}, {"\\objdata", Word::Consume},
        {"\\template", Word::Consume}, {"\\revtbl", Word::Consume}, {"\\filetbl", Word::Consume},
        {"\\listtable", Word::Consume}, {"\\listoverridetable", Word::Consume},
        {"\\paperw", Word::PaperWidth}, {"\\paperh", Word::PaperHeight},
        {"\\margl", Word::MarginLeft}, {"\\margr", Word::MarginRight},
        {"\\margt", Word::MarginTop}, {"\\margb", Word::MarginBottom},
        {"\\par", Word::Par}, {"\\line", Word::Line}, {"\\pard", Word::Pard}, {"\\s", Word::Style},
        {"\\cell", Word::Cell}, {"\\nestcell", Word::Cell}, {"\\row", Word::Row}, {"\\nestrow", Word::Row},
        {"\\chftn", Word::FootnoteMark},
    };
    return table;
}

std::string_view keyOf(QByteArrayView v) { return std::string_view(v.data(), std::size_t(v.size())); }

// True unless the parameter is exactly "0": "\b", "\b1" and "\b00" switch on, "\b0" off.
bool toggle(QByteArrayView parameter) { return parameter != "0"; }

// A number in superscript digits: "12" gives "¹²".
QString superscriptNumber(qint64 number) {
    static constexpr char16_t kDigits[] = {0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074,
                                           0x2075, 0x2076, 0x2077, 0x2078, 0x2079};
    QString out;
    for (const QChar c : QString::number(number)) out += QChar(kDigits[c.unicode() - u'0']);
    return out;
}

qint64 halfPointsToPoints(qint64 halfPoints) {
    // An odd count rounds half up (21 half-points give 11 points).
    return halfPoints >= 0 ? (halfPoints + 1) / 2 : -((-halfPoints) / 2);
}

}  // namespace

void RTFReader::ParseControlWord(const RTFLexer::Token& token, RTFLexer& lexer) {
    const QByteArrayView word = lexer.view(token.name);
    // The word read most often, a paragraph end, is none of the formatting words: it goes
    // straight to its event instead of past every one of them.
    if (word == "\\par") {
        endParagraph();
        return;
    }
    const QByteArrayView parameter = lexer.view(token.value);
    if (applyCharacterWord(word, parameter) || emitSpecialCharacter(word)) return;
    if (applyParagraphWord(word, parameter)) {
        // A paragraph word after content still belongs to the unfinished paragraph.
        if (mParagraphHasContent) mContentParagraph = mParagraphAttributes;
        return;
    }
    const auto it = words().find(keyOf(word));
    if (it == words().end()) {
        IsUnknownCommand(word, "RTFReader.ParseControlWord");
        return;
    }
    const qint64 value = parameterValue(parameter);
    switch (it->second) {
        case Word::Ansi: mEncoding = TextEncoding::fromCode(TextEncoding::Windows1252); break;
        case Word::Mac: mEncoding = TextEncoding::fromCode(TextEncoding::MacRoman); break;
        case Word::Pc: mEncoding = TextEncoding::fromCode(TextEncoding::DosLatinUS); break;
        case Word::Pca: mEncoding = TextEncoding::fromCode(TextEncoding::DosLatin1); break;
        case Word::AnsiCodePage: setDocumentCodePage(value); break;
        case Word::DefaultFont: mDefaultFont = value; break;
        case Word::Unicode: {
            const QString text = ParseUnicodeString(token, lexer);
            if (!text.isEmpty()) EmitTextSegment(text);
            break;
        }
        case Word::FontTable: ParseFontTable(lexer); break;
        case Word::ColorTable: ParseColorTable(lexer); break;
        case Word::StyleSheet: ParseStyleSheet(lexer); break;
        case Word::Info: ParseDocumentInfo(lexer); break;
        case Word::Field: ParseField(lexer, token); break;
        case Word::Picture: ParsePicture(lexer, false); break;
        case Word::ShapePicture: break;  // its "\pict" is read as content
        case Word::NonShapePicture:      // the stand-in of the "\shppict" picture before it
        case Word::Consume: ParseConsume(lexer); break;
        case Word::PaperWidth: mDocumentAttributes.pageWidth = value; break;
        case Word::PaperHeight: mDocumentAttributes.pageHeight = value; break;
        case Word::MarginLeft: mDocumentAttributes.leftMargin = value; break;
        case Word::MarginRight: mDocumentAttributes.rightMargin = value; break;
        case Word::MarginTop: mDocumentAttributes.topMargin = value; break;
        case Word::MarginBottom: mDocumentAttributes.bottomMargin = value; break;
        case Word::Par:
        case Word::Line: endParagraph(); break;
        case Word::Cell: ++mPendingCellTabs; break;  // a tab, once the row's next cell has content
        case Word::Row:
            mPendingCellTabs = 0;  // the last cell's end is the row's paragraph end
            endParagraph();
            break;
        case Word::FootnoteMark: {
            // The note itself is skipped; its mark in the text shows its number, raised by
            // its digits (raising them again would make them tiny).
            const qint64 level = std::exchange(mStyleAttributes.scriptLevel, 0);
            EmitTextSegment(superscriptNumber(++mFootnoteCount));
            mStyleAttributes.scriptLevel = level;
            break;
        }
        case Word::Pard:
            mParagraphAttributes.reset();
            if (mParagraphHasContent) mContentParagraph = mParagraphAttributes;
            break;
        case Word::Style: break;  // the paragraph style's words follow in the text itself
    }
}

bool RTFReader::applyCharacterWord(QByteArrayView word, QByteArrayView parameter) {
    RTFStyleAttributes& s = mStyleAttributes;
    const std::string_view w = keyOf(word);
    if (w == "\\plain") s.reset();
    else if (w == "\\f") s.font = LookUpFont(parameterValue(parameter));
    else if (w == "\\fs") s.fontSize = halfPointsToPoints(parameterValue(parameter));
    else if (w == "\\b") s.bold = toggle(parameter);
    else if (w == "\\i") s.italic = toggle(parameter);
    else if (w == "\\ul") s.underline = toggle(parameter);
    else if (w == "\\ulnone") s.underline = false;
    else if (w == "\\strike") s.strikeThrough = toggle(parameter);
    else if (w == "\\super") s.scriptLevel = scriptValue(1, parameter);
    else if (w == "\\sub") s.scriptLevel = scriptValue(-1, parameter);
    else if (w == "\\nosupersub") s.scriptLevel = 0;
    else if (w == "\\cs") s.characterStyle = parameterValue(parameter);
    else if (w == "\\uc") setUnicodeSkipCount(parameter);
    else if (w == "\\cf") {
        s.textColor = LookUpColor(parameterValue(parameter) - 1);
        s.useForegroundColor = true;
    } else if (w == "\\cb") {
        s.backgroundColor = LookUpColor(parameterValue(parameter) - 1);
        s.useBackgroundColor = true;
    } else if (w == "\\chcbpat" || w == "\\highlight") {
        const qint64 number = parameterValue(parameter);
        s.useBackgroundColor = number > 0;
        if (number > 0) s.backgroundColor = LookUpColor(number - 1);
    } else {
        return false;
    }
    return true;
}

bool RTFReader::applyParagraphWord(QByteArrayView word, QByteArrayView parameter) {
    RTFParagraphAttributes& p = mParagraphAttributes;
    const std::string_view w = keyOf(word);
    const auto value = [&] { return double(parameterValue(parameter)); };
    if (w == "\\ql") p.alignment = RTFUtilities::Left;
    else if (w == "\\qc") p.alignment = RTFUtilities::Center;
    else if (w == "\\qr") p.alignment = RTFUtilities::Right;
    else if (w == "\\qj" || w == "\\qf") p.alignment = RTFUtilities::Full;
    else if (w == "\\sb") p.beforeSpace = value();
    else if (w == "\\sa") p.afterspace = value();
    else if (w == "\\sl") p.lineSpacing = std::abs(value());
    else if (w == "\\slmult") {}  // the "\sl" value already says it
    else if (w == "\\fi") p.firstIndent = value();
    else if (w == "\\li") p.leftMargin = value();
    else if (w == "\\ri") p.rightMargin = value();
    else if (w == "\\cbpat") p.backgroundColor = LookUpColor(parameterValue(parameter) - 1);
    else if (w == "\\pagebb") p.pageBreak = true;
    else if (w == "\\tx") {
        if (p.tabStops.size() < RTFParagraphAttributes::kMaxTabStops) p.tabStops.append(parameterValue(parameter));
    } else if (w == "\\tqr" || w == "\\tqc") {
        // The kind of the next stop; tab stops here are positions only.
    } else {
        return false;
    }
    return true;
}

bool RTFReader::emitSpecialCharacter(QByteArrayView word) {
    const std::string_view w = keyOf(word);
    char16_t c = 0;
    if (w == "\\tab") c = u'\t';
    else if (w == "\\lquote" || w == "\\rquote") c = u'\'';
    else if (w == "\\ldblquote" || w == "\\rdblquote") c = u'"';
    else if (w == "\\bullet") c = 0x2022;
    else if (w == "\\endash") c = 0x2013;
    else if (w == "\\emdash") c = 0x2014;
    else if (w == "\\emspace") c = 0x2003;
    else if (w == "\\enspace") c = 0x2002;
    else if (w == "\\qmspace") c = 0x2001;
    else return false;
    EmitTextSegment(QString(QChar(c)));
    return true;
}

// ---- diagnostics ------------------------------------------------------------------------------

void RTFReader::IsUnknownCommand(QByteArrayView word, const char* location) {
    if constexpr (!RTFCommandLog::kEnabled) return;
    const QString text = QString::fromLatin1(word.data(), word.size());
    if (mKnownCommands.contains(text)) return;
    RTFCommandLog::appendMissingCommand(RTFCommandLog::logFolder(),
                                        QString::fromLatin1(location) + QStringLiteral(": ") + text);
}

void RTFReader::SetupKnownCommands() { mKnownCommands = RTFCommandLog::knownCommands(); }

void RTFReader::LogAllCommands(const QByteArray& rtf) {
    if constexpr (RTFCommandLog::kEnabled) RTFCommandLog::writeCommandLog(RTFCommandLog::logFolder(), rtf);
}
