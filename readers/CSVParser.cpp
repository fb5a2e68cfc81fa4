#include "readers/CSVParser.h"

#include <QFile>

namespace {

// Spelled as it always was: owners and their users compare these texts.
const QString kReadError = QStringLiteral("An unknown error occured while trying to open the file to import.");
constexpr char kCR = 13;
constexpr char kLF = 10;
constexpr qint64 kBlock = 64 * 1024;

// The first byte of a setting, or -1 (matches no byte) for an empty one.
int firstByte(const QString& setting) {
    const QByteArray bytes = setting.toUtf8();
    return bytes.isEmpty() ? -1 : static_cast<unsigned char>(bytes.at(0));
}

// Bytes of a device in blocks, with look-ahead.
class ByteReader {
public:
    explicit ByteReader(QIODevice& device) : mDevice(device) {}

    // The next byte; false at the end of the input or after a read failure (failed()).
    bool next(char& b) {
        if (mPos >= mBuffer.size() && !fill()) return false;
        b = mBuffer.at(mPos++);
        return true;
    }
    // Whether another byte follows (reads ahead when needed).
    bool atEnd() { return mPos >= mBuffer.size() && !fill(); }
    // Gives the byte just read back.
    void unread() { --mPos; }
    // Skips a UTF-8 byte-order mark at the start.
    void skipByteOrderMark() {
        while (mBuffer.size() < 3 && fill(true)) {}
        if (mBuffer.startsWith("\xEF\xBB\xBF")) mPos = 3;
    }
    bool failed() const { return mFailed; }
    // Appends to out the bytes that follow, up to the first that is a stop (s, q, and with
    // lineEnds CR or LF) or the end of the block read; answers how many it took. Plain
    // runs of field text then cost one copy instead of a call a byte.
    qsizetype appendUntil(QByteArray& out, int s, int q, bool lineEnds) {
        const char* d = mBuffer.constData();
        const qsizetype n = mBuffer.size();
        qsizetype i = mPos;
        while (i < n) {
            const int c = static_cast<unsigned char>(d[i]);
            if (c == s || c == q || (lineEnds && (c == '\r' || c == '\n'))) break;
            ++i;
        }
        const qsizetype taken = i - mPos;
        if (taken) out.append(d + mPos, taken);
        mPos = i;
        return taken;
    }

private:
    // Reads the next block; keep appends to what is unread.
    bool fill(bool keep = false) {
        if (mFailed || mEnded) return false;
        QByteArray block(kBlock, Qt::Uninitialized);
        const qint64 n = mDevice.read(block.data(), kBlock);
        if (n < 0) mFailed = true;
        if (n <= 0) {
            mEnded = true;
            return false;
        }
        block.truncate(n);
        if (keep) {
            mBuffer += block;
        } else {
            mBuffer = block;
            mPos = 0;
        }
        return true;
    }

    QIODevice& mDevice;
    QByteArray mBuffer;
    qsizetype mPos = 0;
    bool mFailed = false;
    bool mEnded = false;
};

}  // namespace

class CSVParser::Scanner {
public:
    Scanner(CSVParser& owner, QIODevice& device)
        : mParser(owner), mInput(device), mSeparator(firstByte(owner.fieldSeparator)), mEnclosure(firstByte(owner.fieldEnclosure)) {}

    void run();

private:
    enum class State { StartOfField, Unquoted, Quoted, AfterEnclosure };

    bool is(char b, int setting) const { return setting >= 0 && static_cast<unsigned char>(b) == setting; }
    static bool isLineEnd(char b) { return b == kCR || b == kLF; }
    // Hands the row over; false when the owner declined it (the parse ends).
    bool deliver() {
        if (!mParser.handleLine(mLine, mParser.currentRow)) return false;
        mParser.recycleRow();
        return true;
    }
    void addField() {
        if (mFieldQuoted) mBreaks += lineBreaksIn(mText);
        mParser.newField(mText);
        mParser.mQuoted.append(mFieldQuoted);
        mText.resize(0);  // keeps its buffer for the next field
        mFieldQuoted = false;
    }
    void stray() {
        if (mParser.strayQuote) mParser.strayQuote(mLine, mField);
    }
    // A line end at b: the field and the row end. False when the parse ends here.
    bool lineEnd(char b);
    void endOfInput();
    void readFailed() {
        if (mParser.csvError) mParser.csvError(-1, -1, kReadError);
    }

    // Line ends inside a quoted field's text (CR LF counts once).
    static qint64 lineBreaksIn(const QByteArray& t) {
        if (!t.contains(kLF) && !t.contains(kCR)) return 0;
        qint64 n = 0;
        for (qsizetype i = 0; i < t.size(); ++i)
            if (t[i] == kLF || (t[i] == kCR && (i + 1 == t.size() || t[i + 1] != kLF))) ++n;
        return n;
    }

    CSVParser& mParser;
    ByteReader mInput;
    const int mSeparator;
    const int mEnclosure;
    State mState = State::StartOfField;
    qint64 mLine = 0;
    qint64 mBreaks = 0;  // physical line ends read so far, those inside quoted fields included
    qint64 mField = 1;
    QByteArray mText;
    bool mFieldQuoted = false;   // the current field began with the enclosure
    bool mStopped = false;  // the owner declined a line, or a CR ended the input
};

void CSVParser::Scanner::run() {
    mInput.skipByteOrderMark();
    const qint64 limit = mParser.maxBytes;
    qint64 count = 0;
    char b = 0;
    while (!mStopped && mInput.next(b)) {
        ++count;
        if (limit >= 0 && count > limit) {
            mParser.mLimitReached = true;  // the row being read is dropped whole
            return;
        }
        switch (mState) {
        case State::StartOfField:
            if (mField == 1) {
                ++mLine;
                mParser.mTextLine = mBreaks + 1;
            }
            if (is(b, mSeparator)) {
                addField();
                ++mField;
            } else if (is(b, mEnclosure)) {
                mFieldQuoted = true;
                mState = State::Quoted;
            } else if (isLineEnd(b)) {
                if (!lineEnd(b)) return;
            } else {
                mText.append(b);
                count += mInput.appendUntil(mText, mSeparator, mEnclosure, true);
                mState = State::Unquoted;
            }
            break;
        case State::Unquoted:
            if (is(b, mSeparator)) {
                addField();
                ++mField;
                mState = State::StartOfField;
            } else if (isLineEnd(b)) {
                if (!lineEnd(b)) return;
            } else {
                if (is(b, mEnclosure)) stray();
                mText.append(b);
                count += mInput.appendUntil(mText, mSeparator, mEnclosure, true);
            }
            break;
        case State::Quoted:
            if (is(b, mEnclosure)) {
                mState = State::AfterEnclosure;
            } else {
                mText.append(b);
                count += mInput.appendUntil(mText, -1, mEnclosure, false);
            }
            break;
        case State::AfterEnclosure:
            if (is(b, mEnclosure)) {
                mText.append(b);
                mState = State::Quoted;
            } else if (is(b, mSeparator)) {
                addField();
                ++mField;
                mState = State::StartOfField;
            } else if (isLineEnd(b)) {
                if (!lineEnd(b)) return;
            } else {
                // Text after the closing quote: the closing quote was text, the field goes on.
                stray();
                mText.append(mEnclosure);
                mText.append(b);
                mState = State::Unquoted;
            }
            break;
        }
    }
    if (mInput.failed()) return readFailed();
    if (!mStopped) endOfInput();
}

bool CSVParser::Scanner::lineEnd(char b) {
    addField();
    ++mBreaks;
    if (!deliver()) return false;
    mField = 1;
    mState = State::StartOfField;
    if (b != kCR) return true;
    char c = 0;
    if (!mInput.next(c)) {
        if (mInput.failed()) readFailed();
        mStopped = true;  // a CR that ends the input ends the parse
        return false;
    }
    if (c != kLF) mInput.unread();  // CR LF is one line end
    return true;
}

void CSVParser::Scanner::endOfInput() {
    switch (mState) {
    case State::Quoted:
        // An enclosure opened and never closed, with or without text after it.
        if (mParser.csvError)
            mParser.csvError(mLine, mField, QStringLiteral("Unterminated quote on line %1 field %2").arg(mLine).arg(mField));
        return;
    case State::AfterEnclosure:
    case State::Unquoted:
        addField();
        deliver();
        return;
    case State::StartOfField:
        // After a separator: the empty field it opened.
        if (mField > 1) {
            addField();
            deliver();
        }
        return;
    }
}

// ---- the parser's operations ------------------------------------------------------------------

bool CSVParser::handleLine(qint64 line, Row& fields) {
    if (maxLines != -1 && maxLines < (treatFirstLineAsHeaders ? line - 1 : line)) return false;
    const bool header = treatFirstLineAsHeaders && line == 1;
    const auto& event = header ? headers : newLine;
    if (event) event(line, fields);
    return true;
}

void CSVParser::newField(QByteArray& text) {
    if (FieldsEscapedBy.isEmpty()) {
        currentRow.append(spareTake(text));
        return;
    }
    const QByteArray e = FieldsEscapedBy.toUtf8();
    // One pass, left to right: the escape string twice gives it once, once gives nothing.
    QByteArray out;
    out.reserve(text.size());
    const QByteArray twice = e + e;
    for (qsizetype i = 0; i < text.size();) {
        const QByteArrayView rest(text.constData() + i, text.size() - i);
        if (rest.startsWith(twice)) {
            out += e;
            i += twice.size();
        } else if (rest.startsWith(e)) {
            i += e.size();
        } else {
            out.append(text.at(i++));
        }
    }
    currentRow.append(spareCopy(out));
}

// The buffers of the row before come back for the fields of this one, so a long file costs
// no allocation a field (a handler that kept a row's values keeps them: its copies share
// the buffers, which are then not reused).
QByteArray CSVParser::spareCopy(const QByteArray& text) {
    if (mSpareNext >= mSpare.size()) return text;
    QByteArray slot = std::move(mSpare[mSpareNext++]);
    slot.resize(0);
    slot.append(text);
    return slot;
}

// The field's own buffer goes into the row, no copy made; the scanner goes on in a spare one.
QByteArray CSVParser::spareTake(QByteArray& text) {
    QByteArray taken = std::move(text);
    if (mSpareNext < mSpare.size()) text = std::move(mSpare[mSpareNext++]);
    text.resize(0);
    return taken;
}

void CSVParser::recycleRow() {
    mSpare.swap(currentRow);
    currentRow.clear();
    mQuoted.clear();
    mSpareNext = 0;
}

void CSVParser::parse(const QString& file) {
    currentRow.clear();
    mQuoted.clear();
    mLimitReached = false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (csvError) csvError(-1, -1, kReadError);
        return;
    }
    parse(f);
}

void CSVParser::parse(QIODevice& input) {
    currentRow.clear();
    mQuoted.clear();
    mLimitReached = false;
    mTextLine = 0;
    Scanner(*this, input).run();
}
