#pragma once
// The two kinds of child the cell editor makes for itself: a canvas (its frame, and the
// picture view of a BLOB) and the multi-line text field whose keys reach the editor before
// the field acts on them.

#include <QImage>
#include <QPlainTextEdit>
#include <QWidget>
#include <functional>

class QMimeData;
class QPainter;

// A transparent canvas that takes no focus: it draws its backdrop picture (when it has
// one) at its top left corner, then whatever its Paint event draws.
class PopOverCanvas : public QWidget {
public:
    explicit PopOverCanvas(QWidget* parent = nullptr);

    QImage backdrop() const { return mBackdrop; }
    void setBackdrop(const QImage& picture);

    std::function<void(QPainter& g)> Paint;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage mBackdrop;
};

// Plain text, wrapped, with a vertical scroll bar. Every key press is offered to KeyDown
// first (Tab included, which would otherwise move the focus); a key it answers true for is
// consumed and the field does nothing more with it.
//
// A paste or drop takes the text of what it is given. Data without text but with RTF or
// HTML (as some programs fill the clipboard) is read to text by PlainTextOf, which judges
// it against the editor's paste limits: it answers why it refuses (the text left empty) or
// an empty why. A refusal is said through UiService and nothing goes in. Unset, such data
// is not taken.
class PopOverTextField : public QPlainTextEdit {
public:
    explicit PopOverTextField(QWidget* parent = nullptr);

    // The key as the character it types: Tab 9, Escape 27, Return and Enter 13; empty for
    // a key that types nothing.
    static QString keyText(const QKeyEvent& event);

    std::function<bool(const QString& key)> KeyDown;
    std::function<QString(const QMimeData& data, QString& text)> PlainTextOf;

protected:
    bool event(QEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Data the base class takes no text from that PlainTextOf may read.
    bool needsReading(const QMimeData* source) const;
};
