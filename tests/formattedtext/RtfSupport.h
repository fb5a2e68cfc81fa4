#pragma once
// Shared set-up of the RTF tests: the RTF library's LibreOffice fixtures and small RTF
// texts, read into the test's control.

#include "FTTestSupport.h"
#include "tests/support/TestSupport.h"
#include "formattedtext/FTRtfReader.h"

#include <QFile>
#include <QStringList>

// A fixture of the RTF library (tests/rtf/data), saved by LibreOffice.
inline QByteArray rtfFixture(const QString& name) {
    QFile file(TestSupport::dataPath(TABLORIA_TEST_DATA, QStringLiteral("../../rtf/data/") + name));
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

// Every fixture of the RTF library, written by word processors and by hand.
inline QStringList rtfFixtureNames() {
    return {
        "accents.rtf", "bold.rtf", "cyrillic.rtf", "indent.rtf", "link.rtf", "picture.rtf", "written.rtf",
        "corpus/lo_report_odt.rtf", "corpus/lo_report_docx.rtf", "corpus/lo_invoice_odt.rtf",
        "corpus/lo_invoice_docx.rtf", "corpus/abiword_report_odt.rtf", "corpus/abiword_invoice_docx.rtf",
        "corpus/hand_word_table.rtf", "corpus/hand_notes.rtf",
    };
}

class RtfFixture : public DocFixture {
protected:
    // A paragraph's items, each as a short word: the run's text in quotes, "tab", "pic".
    QStringList itemsOf(FTInt index) {
        QStringList out;
        for (const auto& item : mDoc->getParagraph(index)->items) {
            if (const auto* r = asRun(item)) out << QLatin1Char('"') + r->text + QLatin1Char('"');
            else if (dynamic_cast<FTTab*>(item.get())) out << QStringLiteral("tab");
            else if (dynamic_cast<FTPicture*>(item.get())) out << QStringLiteral("pic");
            else out << QStringLiteral("?");
        }
        return out;
    }
    // The run holding the text, or null.
    FTStyleRun* runWith(const QString& text) {
        for (const auto& p : mDoc->paragraphs)
            for (const auto& item : p->items)
                if (auto* r = asRun(item); r && r->text.contains(text)) return r;
        return nullptr;
    }
    // The document after loading rtf through the control.
    void load(const QByteArray& rtf) {
        mControl.setRTF(rtf);
        mDoc = mControl.getDoc();
    }
};
