// The styled-text editor with each RTF fixture that LibreOffice saved (tests/rtf/data)
// loaded through setRTF, as pasted or dropped RTF arrives: a bold word, Cyrillic text,
// accents, a link, a paragraph indented by half an inch and a small picture. Last, all
// of them inserted one after another into one document.
#include "Gallery.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FormattedText.h"

#include <QFile>

namespace {

const char* const kFixtures[] = {"bold", "cyrillic", "accents", "link", "indent", "picture"};

QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(":/rtf/") + name + QStringLiteral(".rtf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

FormattedText* loaded(QWidget* host, const QString& name) {
    auto* c = new FormattedText(host);
    c->Mode = 1;
    c->AllowPictures = true;
    c->setRTF(fixture(name));
    return c;
}

FormattedText* all(QWidget* host) {
    auto* c = new FormattedText(host);
    c->Mode = 1;
    c->AllowPictures = true;
    c->setRTF(fixture(QStringLiteral("bold")));
    const auto doc = c->getDoc();
    for (const char* name : kFixtures) {
        if (QByteArray(name) == "bold") continue;
        const auto last = doc->getParagraph(doc->getParagraphCount() - 1);
        doc->setInsertionPoint(last, last->getLength(), true);
        c->insertRTF(fixture(QString::fromLatin1(name)));
    }
    return c;
}

GalleryRegistration rtfPages("FormattedTextRtf", [] {
    std::vector<GalleryState> states;
    for (const char* name : kFixtures) {
        const QString n = QString::fromLatin1(name);
        states.push_back({n, QSize(520, 120), [n](QWidget* host) { return loaded(host, n); }});
    }
    states.push_back({QStringLiteral("all_inserted"), QSize(640, 320), [](QWidget* host) { return all(host); }});
    return states;
});

}  // namespace
