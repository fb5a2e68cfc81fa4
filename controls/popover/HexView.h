#pragma once
// HexView: a read-only hex dump of a value (HexDump's lines, perLine bytes a line) that
// formats and draws only the lines in sight, so a value of any size opens at once and
// costs no memory beyond its bytes, which the view shares (QByteArray) rather than copies.
//
// Scrolling is by whole lines: the vertical scroll bar's value is the first line shown,
// its range the lines that can come first. The horizontal one scrolls by pixels when the
// view is narrower than a line. Wheel, arrows and Page Up/Down scroll as in any list.
//
// Lines can be selected with the mouse (a press, a drag, Shift+press extends) or all at
// once (Select All); Copy puts the selected lines' text on the clipboard, at most
// kCopyLines of them. Keys the view does not use (Return, Escape, Tab) go on to its parent.
//
// A large value can show before all of it is read: given its first part and its whole size,
// the view has the lines of the whole value, and those past the part show empty until the
// rest comes. When such a line comes into sight, or is copied, the view asks its owner for
// the rest (NeedRest, once), and the owner hands it over with setRest.

#include <QAbstractScrollArea>
#include <QByteArray>
#include <functional>

class HexView : public QAbstractScrollArea {
public:
    static constexpr qint64 kCopyLines = 65536;

    explicit HexView(int perLine, QWidget* parent = nullptr);

    // size: the whole value's size when bytes are only its first part (-1: bytes are all of it).
    void setBytes(const QByteArray& bytes, qint64 size = -1);
    // The whole value in place of its part: the view keeps its place and selection.
    void setRest(const QByteArray& whole);
    const QByteArray& bytes() const { return mBytes; }
    // Only the first part of the value is here.
    bool partial() const { return mSize > mBytes.size(); }
    // Asked for the rest of a partial value (see the file comment); the owner answers with
    // setRest, now or later.
    std::function<void()> NeedRest;
    int perLine() const { return mPerLine; }
    qint64 lineCount() const;
    QString lineText(qint64 line) const;
    // The text of count lines from first on, each ending in "\n".
    QString text(qint64 first, qint64 count) const;

    qint64 firstVisibleLine() const;
    // Lines that fit in the view (the last one may be cut).
    int visibleLineCount() const;
    void scrollToLine(qint64 line);

    // The selected lines (first, last), both -1 when none.
    qint64 selectionFirst() const;
    qint64 selectionLast() const;
    void selectLines(qint64 from, qint64 to);
    QString selectedText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();
    int lineHeight() const;
    qint64 lineAt(int y) const;
    // Lines whose bytes are all here.
    qint64 linesHere() const;
    void askForRest();

    QByteArray mBytes;
    qint64 mSize = 0;  // the whole value's size in bytes
    bool mRestAsked = false;
    int mPerLine;
    qint64 mAnchor = -1;  // where a selection started
    qint64 mEnd = -1;     // where it ends now
};
