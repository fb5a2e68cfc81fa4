#include "rtf/RTFReader.h"

#include "platform/Text.h"
#include "rtf/RTFCharsets.h"
#include "rtf/RTFCommandLog.h"
#include "rtf/RTFStyles.h"

#include <limits>
#include <utility>

RTFReader::RTFReader(bool applyStyles) : mApplyStyles(applyStyles) {}

RTFReader::~RTFReader() = default;

void RTFReader::parse(const QByteArray& rtf) {
    if constexpr (RTFCommandLog::kEnabled) SetupKnownCommands();
    StartOfParsing();
    RTFLexer lexer(rtf);
    RTFLexer::Token token;
    // A document ("{\rtf1 ...}") ends with its group; a fragment without that group is
    // read to its end.
    qint64 tokens = 0;
    bool firstIsGroup = false, document = false;
    while (lexer.NextToken(token)) {
        if (tokens == 0) firstIsGroup = token.kind == RTFLexer::GroupOpen;
        else if (tokens == 1) document = firstIsGroup && isWord(lexer, token, "\\rtf");
        ++tokens;
        dispatch(lexer, token);
        if (document && mGroupLevel <= 0) break;
    }
    if (mParagraphHasContent) mParagraphAttributes = mContentParagraph;
    EndOfParsing(mDocumentAttributes);
}

void RTFReader::dispatch(RTFLexer& lexer, const RTFLexer::Token& token) {
    const bool groupStart = std::exchange(mGroupJustOpened, token.kind == RTFLexer::GroupOpen);
    if (groupStart && token.kind == RTFLexer::Text && skipStarredGroup(token, lexer)) return;
    switch (token.kind) {
        case RTFLexer::ControlSymbol: ParseControlSymbol(token, lexer); break;
        case RTFLexer::ControlWord: ParseControlWord(token, lexer); break;
        case RTFLexer::GroupOpen: openGroup(); break;
        case RTFLexer::GroupClose: closeGroup(); break;
        case RTFLexer::HexCharacter: parseHexRun(token, lexer); break;
        case RTFLexer::Text: ParseText(token, lexer); break;
        default: break;  // End and Error tokens carry nothing to read
    }
}

// ---- groups ---------------------------------------------------------------------------------

void RTFReader::openGroup() {
    ++mGroupLevel;
    if (mSavedGroups.size() < std::size_t(kMaxSavedGroups))
        mSavedGroups.push_back({mStyleAttributes, mParagraphAttributes});
    else
        ++mUnsavedGroups;
}

void RTFReader::closeGroup() {
    --mGroupLevel;
    if (mUnsavedGroups > 0) {
        --mUnsavedGroups;
        return;
    }
    if (mSavedGroups.empty()) return;  // an excess closing brace restores nothing
    mStyleAttributes = std::move(mSavedGroups.back().style);
    mParagraphAttributes = std::move(mSavedGroups.back().paragraph);
    mSavedGroups.pop_back();
}

RTFReader::Brace RTFReader::stepBrace(const RTFLexer::Token& token, qint64 start) {
    if (token.kind == RTFLexer::GroupOpen) {
        openGroup();
        return Brace::Inside;
    }
    if (token.kind != RTFLexer::GroupClose) return Brace::None;
    closeGroup();
    return mGroupLevel < start ? Brace::Closed : Brace::Inside;
}

void RTFReader::ParseConsume(RTFLexer& lexer) {
    // Nested groups are balanced inside the skipped part, so only the closing brace of the
    // current group touches the saved states.
    qint64 depth = 0;
    RTFLexer::Token token;
    while (lexer.NextToken(token)) {
        if (token.kind == RTFLexer::GroupOpen) {
            ++depth;
        } else if (token.kind == RTFLexer::GroupClose) {
            if (depth == 0) {
                closeGroup();
                return;
            }
            --depth;
        }
    }
}

// ---- control symbols, text and escapes ---------------------------------------------------

void RTFReader::ParseControlSymbol(const RTFLexer::Token& token, RTFLexer& lexer) {
    const QByteArrayView symbol = lexer.view(token.name);
    const char c = symbol.size() == 2 ? symbol[1] : '\0';
    switch (c) {
        case '*': {
            // An ignorable destination, unless it is the picture that "\nonshppict" stands in for.
            RTFLexer::Token next;
            const bool more = lexer.NextToken(next);
            if (more) lexer.Rewind(next);
            if (more && isWord(lexer, next, "\\shppict")) return;
            ParseConsume(lexer);
            return;
        }
        case '~': noteContent(); NonbreakingSpace(); return;
        case '_': noteContent(); NonbreakingHyphen(); return;
        case '-': noteContent(); HyphenationPoint(); return;
        case '\\': EmitEscapedCharacter(QStringLiteral("\\")); return;
        case '{': EmitEscapedCharacter(QStringLiteral("{")); return;
        case '}': EmitEscapedCharacter(QStringLiteral("}")); return;
        case '\n':
        case '\r': endParagraph(); return;  // a backslash before a line end is "\par"
        default: IsUnknownCommand(symbol, "RTFReader.ParseControlSymbol"); return;
    }
}

bool RTFReader::skipStarredGroup(const RTFLexer::Token& token, RTFLexer& lexer) {
    if (lexer.view(token.value) != "*") return false;
    RTFLexer::Token next;
    const bool more = lexer.NextToken(next);
    if (more) lexer.Rewind(next);
    if (!more || next.kind != RTFLexer::ControlWord) return false;
    ParseConsume(lexer);
    return true;
}

void RTFReader::ParseText(const RTFLexer::Token& token, RTFLexer& lexer) {
    EmitTextSegment(DecodeTextData(lexer.view(token.value)));
}

void RTFReader::parseHexRun(const RTFLexer::Token& first, RTFLexer& lexer) {
    lexer.Rewind(first);
    QByteArray bytes;
    RTFLexer::Token token;
    while (lexer.NextToken(token)) {
        if (token.kind != RTFLexer::HexCharacter) {
            lexer.Rewind(token);
            break;
        }
        bytes += RTFUtilities::hexToBinary(lexer.view(token.value));
    }
    EmitTextSegment(DecodeTextData(bytes));
}

QString RTFReader::ParseUnicodeString(const RTFLexer::Token& first, RTFLexer& lexer) {
    lexer.Rewind(first);
    QString out;
    char16_t pendingHigh = 0;
    auto flushHigh = [&] {
        if (pendingHigh) out += QChar(QChar::ReplacementCharacter);
        pendingHigh = 0;
    };
    RTFLexer::Token token;
    while (lexer.NextToken(token)) {
        // "\uc" between escapes (as the writer puts before each one) keeps the run going.
        if (isWord(lexer, token, "\\uc")) {
            setUnicodeSkipCount(lexer.view(token.value));
            continue;
        }
        if (!isWord(lexer, token, "\\u")) {
            lexer.Rewind(token);
            break;
        }
        qint64 code = parameterValue(lexer.view(token.value));
        if (code < 0) code += 65536;  // RTF writes code units above 32767 as negative numbers
        if (code >= 0xD800 && code <= 0xDBFF) {
            flushHigh();
            pendingHigh = char16_t(code);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            if (pendingHigh) {
                out += QChar(pendingHigh);
                out += QChar(char16_t(code));
                pendingHigh = 0;
            } else {
                out += QChar(QChar::ReplacementCharacter);
            }
        } else {
            flushHigh();
            if (code < 0 || code > 0x10FFFF) out += QChar(QChar::ReplacementCharacter);
            else CodePoints::append(out, char32_t(code));
        }
        if (mStyleAttributes.unicodeSkipCount > 0) Skip(lexer, mStyleAttributes.unicodeSkipCount);
    }
    flushHigh();
    return out;
}

void RTFReader::setUnicodeSkipCount(QByteArrayView parameter) {
    // A fallback is the character in the ANSI code page: one or two bytes, never many.
    // A count beyond that is damage, and taking it would drop the text that follows.
    const qint64 count = parameterValue(parameter);
    if (count >= 0 && count <= 9) mStyleAttributes.unicodeSkipCount = count;
}

void RTFReader::Skip(RTFLexer& lexer, qint64 count) {
    RTFLexer::Token token;
    while (count > 0 && lexer.NextToken(token)) {
        switch (token.kind) {
            case RTFLexer::GroupOpen:
            case RTFLexer::GroupClose:
                lexer.Rewind(token);  // a brace ends the fallback; the groups stay intact
                return;
            case RTFLexer::Text:
                if (token.value.length > count) {
                    // The rest of the run is document text: it is read next, as a text run
                    // of its own, after the Unicode characters and with the state kept.
                    lexer.Seek(token.value.start + count);
                    return;
                }
                count -= token.value.length;
                break;
            case RTFLexer::End: return;
            default: --count; break;
        }
    }
}

// ---- decoding and emitting ---------------------------------------------------------------------

void RTFReader::setDocumentCodePage(qint64 codePage) {
    mDocumentCodePage = codePage;
    mCodePageEncoding = TextEncoding();
    if (codePage <= 0 || codePage > std::numeric_limits<int>::max()) return;
    const TextEncoding encoding = TextEncoding::fromWindowsCodePage(int(codePage));
    // RTF itself is ASCII: a code page that does not read ASCII as ASCII (UTF-16 as 1200,
    // UTF-7) cannot be the text's, whatever the word says.
    static const QByteArray probe("{\\rtf1 Az09;}");
    if (encoding.isNull() || encoding.toUnicode(probe) != QLatin1String(probe)) return;
    mCodePageEncoding = encoding;
}

TextEncoding RTFReader::documentEncoding() const {
    if (!mCodePageEncoding.isNull()) return mCodePageEncoding;
    if (!mEncoding.isNull()) return mEncoding;
    return TextEncoding::fromCode(TextEncoding::Windows1252);
}

TextEncoding RTFReader::encodingForCharset(qint64 charset) const {
    if (charset >= 0) {
        const TextEncoding encoding = RTFCharsets::encodingForCharset(charset);
        if (!encoding.isNull()) return encoding;
    }
    return documentEncoding();
}

const RTFFont& RTFReader::currentFont() const {
    const RTFFont& own = mStyleAttributes.font;
    // No name and no character set: no "\f" or one the font table lacks.
    if (mDefaultFont < 0 || !own.font.isEmpty() || own.hasCharSet()) return own;
    const auto it = mFonts.constFind(mDefaultFont);
    return it == mFonts.constEnd() ? own : *it;
}

RTFStyleAttributes& RTFReader::getCurrentStyle() {
    // The owner sees the default font as the text's own; the record keeps it from here on,
    // which changes nothing, as it is what its empty font stood for.
    if (const RTFFont& font = currentFont(); &font != &mStyleAttributes.font) mStyleAttributes.font = font;
    return mStyleAttributes;
}

QString RTFReader::DecodeTextData(QByteArrayView data) const {
    const RTFFont& font = currentFont();
    QString text = encodingForCharset(font.characterSet).toUnicode(data);
    if (font.characterSet == RTFCharsets::kSymbolCharset && text.size() == data.size()) {
        // A symbol font's bytes are its glyph numbers: its bullets are found as such.
        for (qsizetype i = 0; i < data.size(); ++i)
            if (const char16_t bullet = RTFCharsets::bulletForPrivateUse(char16_t(0xF000 | uchar(data[i])), font.font))
                text[i] = QChar(bullet);
    }
    return text;
}

void RTFReader::EmitTextSegment(QString text) {
    noteContent();
    RTFCharsets::replacePrivateUseBullets(text, currentFont().font);
    TextSegment(text);
}

void RTFReader::EmitEscapedCharacter(const QString& text) {
    noteContent();
    EscapedCharacter(text);
}

void RTFReader::emitPicture(const QImage& picture) {
    noteContent();
    AddPicture(picture);
}

void RTFReader::endParagraph() {
    flushCellTabs();
    NewParagraph();
    mParagraphAttributes.pageBreak = false;
    mParagraphHasContent = false;
}

void RTFReader::flushCellTabs() {
    if (mPendingCellTabs <= 0) return;
    // One tab per cell end read: bounded by the input's length.
    const QString tabs(qsizetype(mPendingCellTabs), u'\t');
    mPendingCellTabs = 0;
    mParagraphHasContent = true;
    mContentParagraph = mParagraphAttributes;
    TextSegment(tabs);
}

void RTFReader::noteContent() {
    flushCellTabs();
    mParagraphHasContent = true;
    mContentParagraph = mParagraphAttributes;
}

// ---- parameters and lookups -----------------------------------------------------------------

qint64 RTFReader::parameterValue(QByteArrayView parameter) {
    constexpr qint64 kMax = std::numeric_limits<qint32>::max();
    constexpr qint64 kMin = std::numeric_limits<qint32>::min();
    bool negative = false;
    qsizetype i = 0;
    if (i < parameter.size() && parameter[i] == '-') {
        negative = true;
        ++i;
    }
    qint64 value = 0;
    for (; i < parameter.size(); ++i) {
        const char c = parameter[i];
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > kMax + 1) break;  // clamped below; further digits change nothing
    }
    if (negative) value = -value;
    return qBound(kMin, value, kMax);
}

qint64 RTFReader::scriptValue(qint64 level, QByteArrayView parameter) {
    if (parameter.trimmed().isEmpty()) return level;
    return parameterValue(parameter) == 0 ? 0 : level;
}

bool RTFReader::isWord(const RTFLexer& lexer, const RTFLexer::Token& token, QByteArrayView word) {
    return token.kind == RTFLexer::ControlWord && lexer.view(token.name) == word;
}

Color RTFReader::LookUpColor(qint64 index) const {
    if (index < 0 || index >= mColors.size()) return Colors::Black;
    return mColors.at(index);
}

RTFFont RTFReader::LookUpFont(qint64 number) const { return mFonts.value(number, RTFFont()); }

QString RTFReader::LookUpStyle(const QString& name) const {
    const auto it = mParagraphStyleIndex.constFind(name.toCaseFolded());
    return it == mParagraphStyleIndex.constEnd() ? QString() : mParagraphStyles[std::size_t(*it)]->getStyleName();
}

std::vector<std::shared_ptr<RTFParagraphStyle>> RTFReader::getParagraphStyles() const {
    return mParagraphStyles;
}

std::vector<std::shared_ptr<RTFCharacterStyle>> RTFReader::getCharacterStyles() const {
    return mCharacterStyles;
}
