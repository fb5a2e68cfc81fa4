#pragma once
// ReportComboField: an editable combo box whose typed letters complete the text from its rows
// (typing "B" with the rows "Apfel" and "Birne" gives "Birne" with "irne" selected), with
// single keys mapped to rows for grade words and roman numerals (Map_Key), a drop-down list
// as wide as the control, change notices once per real change of the value (letter case
// alone is no change), the value as tooltip, the German edit menu on a right click, and a
// place in the focus chain. Row texts compare ignoring letter case, not accents.

#include <QComboBox>
#include <functional>

#include "report/controls/FocusChain.h"
#include "report/controls/ReportControlSupport.h"
#include "report/controls/ReportInterfaces.h"

class ReportComboField : public QComboBox, public NextFocusControl, public ReportEnterStop, public ReportTextFocus {
public:
    explicit ReportComboField(QWidget* parent = nullptr);

    bool FixWidthWin32 = true;
    bool HelpTagWithValue = true;

    std::function<void()> GotFocus;
    std::function<void(bool changed)> OnChange;
    std::function<QWidget*()> OnGetNextFocusControl;
    std::function<bool(const QString& key)> OnKeyDown;
    std::function<bool(const QString& key)> OnKeyEndOfLine;
    std::function<bool(int x, int y)> OnMouseDown;
    std::function<void(bool changed)> OnTextChanged;
    std::function<void(bool byRow, bool byText)> OnValueChanged;

    void AddItems(const QString& items, const QString& separator, bool duplicates);
    void AddStrings(const QStringList& texts, bool duplicates);
    void ClearItems();
    int ListFind(const QString& text) const;
    int Text_CountLeft(const QString& prefix) const;
    void Text_Select(const QString& prefix);
    void SelectAll();
    QString SelText() const;
    void setSelText(const QString& value);
    void setSetText(const QString& value) { setEditText(value); }
    void Text_Focus(const QString& text, bool map);
    void FocusAtTextEnd(bool selectAll) override;
    bool Popup_Show();
    QString Map_Key(const QString& key) const;
    QWidget* GetNextFocusControl() override { return OnGetNextFocusControl ? OnGetNextFocusControl() : nullptr; }
    bool Event_KeyDown(QString& key);
    const QString& lastText() const { return mLastText; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    void valueCheck(bool byRow);
    void List_SetFixWidth();

    QString mLastText;
    ReportOpenOnce mOpen;
};
