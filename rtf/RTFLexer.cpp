#include "rtf/RTFLexer.h"

#include "platform/Exceptions.h"

namespace {

constexpr int kMaxControlWordLetters = 32;

// Control words are lower case by the format, but word processors write words such as
// "\trftsWidth3" and "\ApplyBrkRules", and readers take them whole: a word is letters of
// either case.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

RTFLexer::RTFLexer(const QByteArray& rtf)
    : mBufferObject(rtf), mBuffer(mBufferObject.constData()), mSize(mBufferObject.size()) {}

bool RTFLexer::NextToken(Token& token) {
    token = Token();
    if (mOffset >= mSize) return false;
    token.span.start = mOffset;
    while (mOffset < mSize && (mBuffer[mOffset] == '\r' || mBuffer[mOffset] == '\n')) ++mOffset;
    if (mOffset >= mSize) return false;

    const char c = mBuffer[mOffset];
    if (c == '\\') {
        if (mOffset + 1 >= mSize) {
            // A trailing backslash escapes nothing: an error that ends the input.
            token.kind = Error;
            token.value = {mOffset, 1};
            mOffset = mSize;
            return false;
        }
        const char next = mBuffer[mOffset + 1];
        if (next == '\'') {
            ProcessCharsetValue(token);
        } else if (isLetter(next)) {
            ProcessControlWord(token);
        } else {
            token.kind = ControlSymbol;
            token.name = {mOffset, 2};
            mOffset += 2;
        }
    } else if (c == '{') {
        token.kind = GroupOpen;
        ++mOffset;
    } else if (c == '}') {
        token.kind = GroupClose;
        ++mOffset;
    } else {
        ProcessText(token);
    }
    token.span.length = mOffset - token.span.start;
    return true;
}

void RTFLexer::ProcessControlWord(Token& token) {
    token.kind = ControlWord;
    token.name.start = mOffset;
    ++mOffset;  // the backslash
    const qint64 letterEnd = token.name.start + 1 + kMaxControlWordLetters;
    while (mOffset < mSize && mOffset < letterEnd && isLetter(mBuffer[mOffset])) ++mOffset;
    token.name.length = mOffset - token.name.start;
    if (mOffset == mSize) return;

    token.value.start = mOffset;
    if (mBuffer[mOffset] == '-') ++mOffset;
    while (mOffset < mSize && isDigit(mBuffer[mOffset])) ++mOffset;
    token.value.length = mOffset - token.value.start;
    if (mOffset < mSize && mBuffer[mOffset] == ' ') ++mOffset;

    if (token.name.length == 4 && QByteArrayView(mBuffer + token.name.start, 4) == "\\bin")
        ProcessBinaryData(token);
}

void RTFLexer::ProcessBinaryData(Token& token) {
    // The count is read here with its own overflow check: a count that is negative, does
    // not fit in 64 bits or runs past the end is an Error token, and reading goes on right
    // after the parameter, never before it.
    const char* p = mBuffer + token.value.start;
    const char* end = p + token.value.length;
    bool negative = false;
    if (p < end && *p == '-') {
        negative = true;
        ++p;
    }
    qint64 count = 0;
    bool overflow = false;
    for (; p < end; ++p) {
        const int digit = *p - '0';
        if (count > (std::numeric_limits<qint64>::max() - digit) / 10) {
            overflow = true;
            break;
        }
        count = count * 10 + digit;
    }
    if (negative && count > 0) overflow = true;
    if (overflow || count > mSize - mOffset) {
        token.kind = Error;
        return;
    }
    token.value = {mOffset, count};
    mOffset += count;
}

void RTFLexer::ProcessCharsetValue(Token& token) {
    token.name = {mOffset, 2};
    mOffset += 2;
    const qint64 remaining = mSize - mOffset;
    if (remaining < 2) {
        token.kind = Error;
        token.value = {mOffset, remaining};
        mOffset = mSize;
    } else if (!isHexDigit(mBuffer[mOffset])) {
        token.kind = Error;
        token.value = {mOffset, 1};
        mOffset += 1;
    } else if (!isHexDigit(mBuffer[mOffset + 1])) {
        token.kind = Error;
        token.value = {mOffset + 1, 1};
        mOffset += 2;
    } else {
        token.kind = HexCharacter;
        token.value = {mOffset, 2};
        mOffset += 2;
    }
}

void RTFLexer::ProcessText(Token& token) {
    token.kind = Text;
    token.value.start = mOffset;
    while (mOffset < mSize) {
        const char c = mBuffer[mOffset];
        if (c == '\r' || c == '\n' || c == '\\' || c == '{' || c == '}') break;
        ++mOffset;
    }
    token.value.length = mOffset - token.value.start;
}

QByteArray RTFLexer::GetData(const StringRef& ref) const { return view(ref).toByteArray(); }

QString RTFLexer::GetText(const StringRef& ref) const {
    const QByteArrayView v = view(ref);
    return QString::fromLatin1(v.data(), v.size());
}

QByteArrayView RTFLexer::view(const StringRef& ref) const {
    // Ranges come from this lexer's tokens; anything else is clipped to the buffer.
    const qint64 start = qBound<qint64>(0, ref.start, mSize);
    const qint64 length = qBound<qint64>(0, ref.length, mSize - start);
    return QByteArrayView(mBuffer + start, length);
}

void RTFLexer::Rewind(const Token& token) {
    if (token.span.start < 0 || token.span.start >= mSize) throw RuntimeException();
    mOffset = token.span.start;
}

void RTFLexer::Seek(qint64 offset) { mOffset = qBound<qint64>(0, offset, mSize); }
