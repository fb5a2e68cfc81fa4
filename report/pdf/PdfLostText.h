#pragma once
// What a written document could not show as the screen shows it, and what it showed with
// other fonts than the screen: the characters drawn as empty boxes (how many, in which
// scripts, and how many of them only because the font Qt showed them with cannot be embedded
// and no installed font that can has them), and the fonts replaced by others that can be
// embedded. One message tells it, for the save's closing message and the report tool.

#include <QString>
#include <QStringList>

struct PdfLostText {
    qint64 boxes = 0;          // characters drawn as empty boxes
    qint64 unembeddable = 0;   // of them: shown on screen in a font that cannot be embedded
    QStringList scripts;       // the scripts of the boxed characters, by name, as met
    QStringList lostFonts;     // the fonts of those unembeddable, with why ("pictures only")
    QStringList replacements;  // "Nimbus Sans by Nimbus Sans", as met

    void noteScript(const QString& name);
    void noteLostFont(const QString& name);
    void noteReplacement(const QString& replaced, const QString& by);
    void merge(const PdfLostText& other);
    // Empty when every character went in as the screen shows it, in its own font.
    QString message() const;
};
