#pragma once
// Text gathered across several tokens (a link's instruction and display text, a font or
// style name). Raw bytes (text runs and "\'xx" escapes) wait until text that is already
// decoded (Unicode escapes, escaped characters) follows, the encoding changes, or the
// text is asked for; then they are decoded together, so a multi-byte character split
// over escapes decodes whole.

#include "platform/TextEncoding.h"
#include "rtf/RTFUtilities.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class RTFTextCollector {
public:
    void appendBytes(QByteArrayView bytes, const TextEncoding& encoding) {
        if (!mPending.isEmpty() && !(encoding == mPendingEncoding)) flush();
        mPendingEncoding = encoding;
        RTFUtilities::appendBytes(mPending, bytes);
    }
    void appendText(const QString& text) {
        flush();
        mText += text;
    }
    QString text() {
        flush();
        return mText;
    }
    bool isEmpty() const { return mText.isEmpty() && mPending.isEmpty(); }
    void clear() {
        mText.clear();
        mPending.clear();
    }

private:
    void flush() {
        if (mPending.isEmpty()) return;
        mText += mPendingEncoding.toUnicode(mPending);
        mPending.clear();
    }

    QString mText;
    QByteArray mPending;
    TextEncoding mPendingEncoding;
};
