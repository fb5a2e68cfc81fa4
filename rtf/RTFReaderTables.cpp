// The reader's header tables: fonts, colours, the stylesheet with its paragraph and
// character styles, and the skipped document information.
//
// Each table reader starts inside the table's group (the main loop has opened it) and
// reads until that group closes. Names (of fonts and styles) gather all their text, hex
// escapes, Unicode escapes (with the fallback count "\uc" in force, as in the body) and
// escaped characters up to the first ";" of a text run, and are decoded once; text of
// nested groups is no part of a name, and ignorable groups ("{\*\falt ...}") are skipped.
// Stylesheet lengths become inches, alignment the formatted-text codes (1 left, 2 centred,
// 3 right).

#include "rtf/RTFReader.h"
#include "rtf/RTFStyles.h"
#include "rtf/RTFTextCollector.h"

#include <string_view>

namespace {

std::string_view wordOf(QByteArrayView v) { return std::string_view(v.data(), std::size_t(v.size())); }

char symbolIn(const RTFLexer& lexer, const RTFLexer::Token& token) {
    const QByteArrayView name = lexer.view(token.name);
    return name.size() == 2 ? name[1] : '\0';
}

// The character an escaping control symbol stands for, or 0.
char16_t escapedCharacter(char symbol) {
    return (symbol == '\\' || symbol == '{' || symbol == '}') ? char16_t(symbol) : 0;
}

// The control words that are part of a name: a Unicode character and its fallback count.
bool isNameWord(QByteArrayView word) { return word == "\\u" || word == "\\uc"; }

qint64 halfPoints(qint64 value) { return value >= 0 ? (value + 1) / 2 : -((-value) / 2); }

}  // namespace

void RTFReader::collectNameToken(RTFLexer& lexer, const RTFLexer::Token& token, RTFTextCollector& name,
                                 bool& nameDone, const TextEncoding& encoding) {
    if (nameDone) return;
    switch (token.kind) {
        case RTFLexer::Text: {
            const QByteArrayView text = lexer.view(token.value);
            const qsizetype end = text.indexOf(';');
            name.appendBytes(end < 0 ? text : text.first(end), encoding);
            nameDone = end >= 0;
            break;
        }
        case RTFLexer::HexCharacter:
            name.appendBytes(RTFUtilities::hexToBinary(lexer.view(token.value)), encoding);
            break;
        case RTFLexer::ControlSymbol:
            if (const char16_t c = escapedCharacter(symbolIn(lexer, token))) name.appendText(QString(QChar(c)));
            break;
        case RTFLexer::ControlWord:
            // "\uc" sets how many fallback characters follow each "\u", as in the body: a
            // name written "\uc0\u1081  \u1082" keeps its blank.
            if (isWord(lexer, token, "\\uc")) setUnicodeSkipCount(lexer.view(token.value));
            else if (isWord(lexer, token, "\\u")) name.appendText(ParseUnicodeString(token, lexer));
            break;
        default: break;
    }
}

// ---- fonts --------------------------------------------------------------------------------------

void RTFReader::ParseFontTable(RTFLexer& lexer) {
    RTFFont symbol;
    symbol.font = QStringLiteral("Symbol");
    symbol.characterSet = 77;
    mFonts.insert(2147483647, symbol);

    const qint64 start = mGroupLevel;
    bool haveFont = false;
    qint64 number = 0;
    RTFTextCollector name;
    bool nameDone = false;
    const auto commit = [&] {
        if (haveFont) mFonts[number].font = name.text();
    };
    RTFLexer::Token token;
    while (lexer.NextToken(token)) {
        const Brace brace = stepBrace(token, start);
        if (brace == Brace::Closed) break;
        if (brace == Brace::Inside) continue;
        if (token.kind == RTFLexer::ControlSymbol && symbolIn(lexer, token) == '*') {
            ParseConsume(lexer);  // "{\*\falt ...}", "{\*\panose ...}"
            if (mGroupLevel < start) break;
            continue;
        }
        const QByteArrayView word = lexer.view(token.name);
        if (token.kind == RTFLexer::ControlWord && word == "\\f") {
            commit();
            number = parameterValue(lexer.view(token.value));
            mFonts.insert(number, RTFFont());
            haveFont = true;
            name.clear();
            nameDone = false;
        } else if (token.kind == RTFLexer::ControlWord && word == "\\fcharset") {
            if (haveFont) mFonts[number].characterSet = parameterValue(lexer.view(token.value));
        } else if (token.kind == RTFLexer::ControlWord && !isNameWord(word)) {
            IsUnknownCommand(word, "RTFReader.ParseFontTable");
        } else if (haveFont) {
            collectNameToken(lexer, token, name, nameDone, encodingForCharset(mFonts[number].characterSet));
        }
    }
    commit();
}

// ---- colours -------------------------------------------------------------------------------------

void RTFReader::ParseColorTable(RTFLexer& lexer) {
    const qint64 start = mGroupLevel;
    qint64 red = 0, green = 0, blue = 0;
    bool haveRed = false, haveGreen = false, haveBlue = false;
    RTFLexer::Token token;
    while (lexer.NextToken(token)) {
        const Brace brace = stepBrace(token, start);
        if (brace == Brace::Closed) break;
        if (brace == Brace::Inside) continue;
        if (token.kind == RTFLexer::ControlWord) {
            const std::string_view w = wordOf(lexer.view(token.name));
            const qint64 value = parameterValue(lexer.view(token.value));
            if (w == "\\red") red = value, haveRed = true;
            else if (w == "\\green") green = value, haveGreen = true;
            else if (w == "\\blue") blue = value, haveBlue = true;
            else IsUnknownCommand(lexer.view(token.name), "RTFReader.ParseColorTable");
        } else if (token.kind == RTFLexer::Text && haveRed && haveGreen && haveBlue) {
            // An entry without all three components (the usual empty first one) is not
            // stored; the components given stay for the next entry.
            mColors.append(Color(int(red), int(green), int(blue)));
            haveRed = haveGreen = haveBlue = false;
        }
    }
    if (mColors.isEmpty()) mColors.append(Colors::Black);
}

// ---- styles --------------------------------------------------------------------------------------

bool RTFReader::applyStyleWord(RTFCharacterStyle& style, RTFParagraphStyle* paragraph, QByteArrayView word,
                               QByteArrayView parameter, bool& lineSpacingGiven) const {
    const std::string_view w = wordOf(word);
    const qint64 value = parameterValue(parameter);
    const double inches = RTFUtilities::TWIPSToInches(value);
    if (paragraph) {
        if (w == "\\ql") return paragraph->setAlignment(1), true;
        if (w == "\\qc") return paragraph->setAlignment(2), true;
        if (w == "\\qr") return paragraph->setAlignment(3), true;
        if (w == "\\li") return paragraph->setLeftMargin(inches), true;
        if (w == "\\ri") return paragraph->setRightMargin(inches), true;
        if (w == "\\fi") return paragraph->setFirstIndent(inches), true;
        if (w == "\\sb") return paragraph->setBeforeSpace(inches), true;
        if (w == "\\sa") return paragraph->setAfterSpace(inches), true;
        if (w == "\\sl") {
            lineSpacingGiven = true;
            paragraph->setLineSpacing(double(value));
            return true;
        }
        if (w == "\\slmult") {
            // "\slmult1" says the "\sl" value is a multiple; alone it means single spacing.
            if (!lineSpacingGiven) paragraph->setLineSpacing(240.0 * double(value));
            return true;
        }
    }
    const bool on = parameter != "0";
    if (w == "\\cb") return style.setBackgroundColor(LookUpColor(value - 1)), true;
    if (w == "\\f") return style.setFontName(LookUpFont(value).font), true;
    if (w == "\\fs") return style.setFontSize(halfPoints(value)), true;
    if (w == "\\b") return style.setBold(on), true;
    if (w == "\\i") return style.setItalic(on), true;
    if (w == "\\strike") return style.setStrikeThrough(on), true;
    if (w == "\\ul") return style.setUnderline(on), true;
    if (w == "\\ulnone") return style.setUnderline(false), true;
    if (w == "\\super") return style.setScriptLevel(scriptValue(1, parameter)), true;
    if (w == "\\sub") return style.setScriptLevel(scriptValue(-1, parameter)), true;
    if (w == "\\cf") return style.setTextColor(LookUpColor(value - 1)), true;
    if (w == "\\s") return style.setStyleNumber(value), true;
    return false;
}

void RTFReader::ParseStyleSheet(RTFLexer& lexer) {
    const qint64 start = mGroupLevel;
    qint64 entryLevel = start;
    std::shared_ptr<RTFParagraphStyle> style;
    RTFTextCollector name;
    bool nameDone = false;
    bool lineSpacingGiven = false;
    const auto newEntry = [&] {
        style = std::make_shared<RTFParagraphStyle>(QStringLiteral("unknown"));
        name.clear();
        nameDone = false;
        lineSpacingGiven = false;
    };
    const auto commit = [&] {
        // An entry without a name is never entered; an entered entry is not entered again.
        if (!style) return;
        const QString text = name.text();
        if (!text.isEmpty()) {
            style->SetStyleName(text);
            enterParagraphStyle(style);
        }
        style.reset();
    };
    newEntry();
    RTFLexer::Token token;
    while (lexer.NextToken(token)) {
        if (token.kind == RTFLexer::GroupOpen) {
            const bool entry = mGroupLevel == start;
            if (entry) {
                commit();
                newEntry();
            }
            openGroup();
            if (entry) entryLevel = mGroupLevel;
            continue;
        }
        if (token.kind == RTFLexer::GroupClose) {
            if (mGroupLevel == entryLevel) commit();
            closeGroup();
            if (mGroupLevel < start) break;
            continue;
        }
        const QByteArrayView word = lexer.view(token.name);
        if (token.kind == RTFLexer::ControlWord && word == "\\cs") {
            // A character style: its reader takes the rest of the entry, closing brace included.
            ParseCharacterStyles(lexer, parameterValue(lexer.view(token.value)));
            style.reset();
            if (mGroupLevel < start) return;
            continue;
        }
        if (token.kind == RTFLexer::ControlWord && !isNameWord(word)) {
            if (!style) continue;
            if (!applyStyleWord(*style, style.get(), word, lexer.view(token.value), lineSpacingGiven))
                IsUnknownCommand(word, "RTFReader.ParseStyleSheet");
            continue;
        }
        if (style && mGroupLevel == entryLevel) {
            collectNameToken(lexer, token, name, nameDone, documentEncoding());
            if (nameDone) commit();
        }
    }
    commit();
}

void RTFReader::ParseCharacterStyles(RTFLexer& lexer, qint64 number) {
    const qint64 start = mGroupLevel;
    auto style = std::make_shared<RTFCharacterStyle>(QStringLiteral("Unknown"));
    style->setStyleNumber(number);
    RTFTextCollector name;
    bool nameDone = false;
    bool unused = false;
    RTFLexer::Token token;
    while (lexer.NextToken(token)) {
        const Brace brace = stepBrace(token, start);
        if (brace == Brace::Closed) break;
        if (brace == Brace::Inside) continue;
        const QByteArrayView word = lexer.view(token.name);
        if (token.kind == RTFLexer::ControlWord && !isNameWord(word)) {
            if (!applyStyleWord(*style, nullptr, word, lexer.view(token.value), unused))
                IsUnknownCommand(word, "RTFReader.ParseCharacterStyles");
            continue;
        }
        if (mGroupLevel == start) collectNameToken(lexer, token, name, nameDone, documentEncoding());
    }
    const QString text = name.text();
    if (text.isEmpty()) return;
    style->SetStyleName(text);
    enterCharacterStyle(style);
}

void RTFReader::enterParagraphStyle(const std::shared_ptr<RTFParagraphStyle>& style) {
    // A later style of the same name (ignoring case) replaces the earlier one in its place.
    const QString key = style->getStyleName().toCaseFolded();
    const auto it = mParagraphStyleIndex.constFind(key);
    if (it != mParagraphStyleIndex.constEnd()) {
        mParagraphStyles[std::size_t(*it)] = style;
        return;
    }
    mParagraphStyleIndex.insert(key, qint64(mParagraphStyles.size()));
    mParagraphStyles.push_back(style);
}

void RTFReader::enterCharacterStyle(const std::shared_ptr<RTFCharacterStyle>& style) {
    const QString key = style->getStyleName().toCaseFolded();
    const auto it = mCharacterStyleIndex.constFind(key);
    if (it != mCharacterStyleIndex.constEnd()) {
        mCharacterStyles[std::size_t(*it)] = style;
        return;
    }
    mCharacterStyleIndex.insert(key, qint64(mCharacterStyles.size()));
    mCharacterStyles.push_back(style);
}

// ---- document information -------------------------------------------------------------------

void RTFReader::ParseDocumentInfo(RTFLexer& lexer) { ParseConsume(lexer); }
