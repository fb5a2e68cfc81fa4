#pragma once
// The auto-complete pop-up: a frameless tool window with one list of options, opened by
// the control for a prefix with two or more completions. Tab, Return or a click chooses
// the selected row (the rest of the word goes in with undo), Up and Down move the
// selection, Escape or a press anywhere else closes it; every other key goes to the control's key engine, and the
// options follow what was typed.

#include <QStringList>
#include <QWidget>

class QListWidget;
class FormattedText;

class FTAutoCompleteWindow : public QWidget {
    Q_OBJECT
public:
    explicit FTAutoCompleteWindow(FormattedText& control);
    // Fills the list (row 0 selected) and sizes the window: rows high up to the control's
    // height, 150..300 pixels wide by the widest of the first 100 options.
    void setOptions(const QString& prefix, const QStringList& options);
    QListWidget* list() const { return mList; }
    QString prefix() const { return mPrefix; }
    // Takes the selected row (or the given one).
    void choose(int row = -1);
    // A key from the list; true when the window used it.
    bool handleKey(int key, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FormattedText& mControl;
    QListWidget* mList;
    QString mPrefix;
};
