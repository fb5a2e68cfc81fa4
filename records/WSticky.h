#pragma once
// WSticky: a note of the user's database shown as a yellow sticky note: its name as a bold
// heading and as the window's title ("Note" for a note without a name), its text on ruled
// paper beside a double margin line. It only shows the note;
// the text's context menu offers "Edit...", which hides the note, runs EditNote (the note
// editor on the note's row id, set by the program's top) and then closes the note, saved
// or not. Without an EditNote it says the note editor is not available. Any number can be
// open at once; each keeps the text it was given, as much of it as its paper can show on the
// largest screen (shownPart).

#include <QString>
#include <QWidget>
#include <functional>

class QFont;
class QLabel;

class WSticky : public QWidget {
    Q_OBJECT

public:
    WSticky(const QString& title, const QString& text, const QString& rowid, QWidget* owner = nullptr);

    QString mID;
    QLabel* TitleField = nullptr;
    QLabel* DescField = nullptr;
    // Opens the note editor on the row id, modally; unset: the editor is not available.
    std::function<void(const QString& rowid)> EditNote;

    void DoEdit();
    // The y of every ruled line for a paper height (55, 70, ... while y <= height).
    static QList<int> ruledLines(int height);
    // The start of text that the paper can show in font, however large the window grows: as
    // many lines as the tallest screen holds, of at most as many characters as the widest
    // screen has pixels.
    static QString shownPart(const QString& text, const QFont& font);

protected:
    void paintEvent(QPaintEvent*) override;
};
