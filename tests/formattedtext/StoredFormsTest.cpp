// The words the editor stores, kept as they were: a document read from the editor's XML or
// from RTF and written again in either form gives exactly the bytes recorded beside the
// test (data/stored/). The recorded files were written by the code before its names were
// changed; a rename that reached a keyword, an attribute or a control word shows here.
//
// A written form that differs is left beside the test's temporary files (its path is
// printed), so the difference can be read with diff.

#include "FTTestSupport.h"
#include "formattedtext/FTHeadlessOwner.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray readData(const QString& name) {
    QFile file(TestSupport::dataPath(TABLORIA_TEST_DATA, name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct StoredCase {
    const char* source;    // in data/: the editor's XML (.ftx) or RTF (.rtf)
    const char* recorded;  // in data/stored/: what the document writes
};

// Each source read as its kind says, then written in the recorded file's form.
constexpr StoredCase kCases[] = {
    {"sample.ftx", "sample-written.ftx"},
    {"sample.ftx", "sample-written.rtf"},
    {"varied.rtf", "varied-written.ftx"},
    {"varied.rtf", "varied-written.rtf"},
    {"controls.rtf", "controls-written.rtf"},
};

QByteArray written(const StoredCase& c) {
    FTHeadlessOwner owner(2);
    owner.AllowPictures = true;
    const auto doc = owner.getDoc();
    const QByteArray source = readData(QString::fromLatin1(c.source));
    if (QByteArray(c.source).endsWith(".ftx")) doc->setXML(QString::fromUtf8(source));
    else doc->setRTF(source);
    return QByteArray(c.recorded).endsWith(".ftx") ? doc->getXML().toUtf8() : doc->getRTF();
}

}  // namespace

TEST(StoredForms, TheEditorsXmlAndRtfAreWrittenAsRecorded) {
    QTemporaryDir out;
    for (const StoredCase& c : kCases) {
        const QString recordedName = QString::fromLatin1(c.recorded);
        const QByteArray recorded = readData(QStringLiteral("stored/") + recordedName);
        const QByteArray actual = written(c);
        if (!recorded.isEmpty() && actual == recorded) continue;
        const QString path = QDir(out.path()).filePath(recordedName);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(actual);
        ADD_FAILURE() << c.source << " written differs from stored/" << c.recorded << "; it is in "
                      << path.toStdString();
        out.setAutoRemove(false);
    }
}
