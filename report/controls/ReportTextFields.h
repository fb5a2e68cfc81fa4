#pragma once
// The report layer's text controls: ReportTextField (one line, on QLineEdit) and ReportMemoField (several
// lines, on QTextEdit; styled text only when acceptRichText is switched on). Both take the
// layer's font when first shown, move the focus on Enter and Tab through the focus chain
// (the memo box keeps Enter for its line breaks), show the German edit menu on a right click
// and paste the clipboard's text alone, by shortcut or menu, without ever writing the
// clipboard.
//
// The selection helpers shared with the date and number fields live here as well.

#include <QLineEdit>
#include <QTextEdit>
#include <functional>

#include "report/controls/FocusChain.h"
#include "report/controls/ReportControlSupport.h"
#include "report/controls/ReportInterfaces.h"

class QMouseEvent;

// The selection of a line edit as start and length in characters; the caret when nothing
// is selected.
struct ReportLineSelection {
    int start = 0;
    int length = 0;
    static ReportLineSelection of(const QLineEdit* edit);
    // Puts it back as far as the text still reaches.
    void restore(QLineEdit* edit) const;
};

// The common steps of the one-line fields: caret to the end after focusing, the edit menu on
// a right click, the plain paste shortcut.
namespace ReportLineField {
void TextFocus(QLineEdit* edit, const QString& text);
// TextFocus with the empty text, then the whole text selected when asked.
void FocusAtEnd(QLineEdit* edit, bool selectAll);
// The owner's OnKeyDown, then OnKeyEndOfLine for an Enter key: true when the owner took it.
bool OwnerTakesKey(QLineEdit* edit, const std::function<bool(const QString&)>& onKeyDown,
                   const std::function<bool(const QString&)>& onKeyEndOfLine, const QString& key);
// True when the press was a right click (the menu was shown); the press goes on either way.
void MouseDown(QLineEdit* edit, QMouseEvent* e);
// A paste shortcut: the enabling step runs, then the clipboard's text is inserted; true when
// it was one.
bool PasteShortcut(QLineEdit* edit, QEvent* e, const std::function<void()>& enableMenuItems);
}  // namespace ReportLineField

class ReportTextField : public QLineEdit, public NextFocusControl, public ReportEnterStop, public ReportTextFocus {
public:
    explicit ReportTextField(QWidget* parent = nullptr);

    std::function<void()> OnEnableMenuItems;
    std::function<QWidget*()> OnGetNextFocusControl;
    std::function<bool(const QString& key)> OnKeyDown;
    std::function<bool(const QString& key)> OnKeyEndOfLine;
    std::function<void()> OnLostFocus;

    QWidget* GetNextFocusControl() override;
    void Text_Focus(const QString& text);
    void FocusAtTextEnd(bool selectAll) override;
    bool Event_KeyDown(QString& key);
    void Event_EnableMenuItems();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    ReportOpenOnce mOpen;
};

class ReportMemoField : public QTextEdit, public NextFocusControl, public ReportEnterStop, public ReportTextFocus {
public:
    explicit ReportMemoField(QWidget* parent = nullptr);

    std::function<void()> OnEnableMenuItems;
    std::function<QWidget*()> OnGetNextFocusControl;
    std::function<bool(const QString& key)> OnKeyDown;
    std::function<bool()> OnMouseDown;

    // Appends a line: a line end first when the area is not empty.
    void Add(const QString& text);
    void Clear() { setPlainText(QString()); }
    QWidget* GetNextFocusControl() override;
    void Text_Focus(const QString& text);
    void FocusAtTextEnd(bool selectAll) override;
    bool Event_KeyDown(QString& key);
    void Event_EnableMenuItems();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    ReportOpenOnce mOpen;
};
