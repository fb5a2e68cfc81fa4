#pragma once
// WProgressDialog: the small fixed window shown while the program connects to a server with
// no window to show it in: a bold message, a bold secondary message at its right, a bar
// that stays empty and the hint "Press ESC key to cancel current operation...". Its
// creator shows it, changes its messages and closes it; it has no logic of its own.
// CheckAbort reads Escape as WProgress's does: pressed since the last look.
//
// Only the 1st, 11th, 21st... call of SetSecondaryMessage reaches the label.

#include <QDialog>
#include <QString>
#include <memory>

class KeyPressWatch;
class QLabel;
class QProgressBar;

class WProgressDialog : public QDialog {
public:
    // message: the title and the main line; hideHint hides the Escape hint.
    WProgressDialog(const QString& message, bool hideHint, QWidget* parent = nullptr);
    ~WProgressDialog() override;

    void SetMessage(const QString& text);
    void SetSecondaryMessage(const QString& text);
    // Runs pending events, then answers whether Escape was pressed since the previous call
    // (the first: since the window was made) or is held down now.
    bool CheckAbort();

    qint64 mCounter = 0;
    QLabel* MsgField = nullptr;
    QLabel* MsgField2 = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* MsgLabel = nullptr;

private:
    std::unique_ptr<KeyPressWatch> mEscape;
};
