#pragma once
// The modal seam answered in code, for tests and benchmarks: installed as the program's
// UiService while it lives, it records every question and answers from queues.

#include "platform/UiService.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Answers in code and records every question. Queue answers before the code under test
// asks; a question with no queued answer gets the cancelling answer (the cancel button,
// nullopt, an empty path, a dismissed menu, a rejected dialog).
class TestUiService : public UiService {
public:
    struct Question {
        QString kind;    // "message", "text", "open", "save", "folder", "color", "popup", "print", "pageSetup", "dialog"
        QString title;
        QString text;    // message text, prompt label, or the dialog's class name
        QString detail;  // explanation, initial text or folder
        QStringList options;  // button captions or menu captions
        MessageBoxRequest request;  // for "message": the request as the caller made it
    };

    TestUiService() { setInstance(this); }
    ~TestUiService() override { setInstance(nullptr); }

    std::vector<Question> asked;

    // Answers, consumed in order per kind.
    std::deque<int> buttonAnswers;                      // messageBox: button index
    std::deque<std::optional<QString>> textAnswers;     // askText
    std::deque<QString> fileAnswers;                    // open, save and folder choosers
    std::deque<std::optional<Color>> colorAnswers;
    std::deque<QString> popupAnswers;                   // popup: name (or text) of the item to choose
    std::deque<bool> printAnswers;                      // print and page set-up dialogs
    // Set up the printer as the print dialog answered yes leaves it (a test points it at a file).
    std::function<void(QPrinter*)> printerChosen;
    // runDialog: called with the dialog (it may fill fields and press buttons); its return
    // value is the dialog's result code.
    std::deque<std::function<int(QDialog*)>> dialogAnswers;
    // Runs while a message box or a pop-up menu is up (kind "message" or "popup"), where the
    // real one's modal loop runs: a test may show a window of its own there, as the real box
    // or menu is one, and send events to it or to the window under it.
    std::function<void(const QString& kind, QWidget* parent)> whileAsked;

    int messageBox(QWidget* parent, const MessageBoxRequest& request) override;
    std::optional<QString> askText(QWidget* parent, const QString& title, const QString& label,
                                   const QString& initial, bool password) override;
    QString chooseOpenFile(QWidget* parent, const QString& title, const QString& folder, const QString& filters) override;
    QString chooseSaveFile(QWidget* parent, const QString& title, const QString& suggestedPath,
                           const QString& filters) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& folder) override;
    std::optional<Color> chooseColor(QWidget* parent, const Color& initial, const QString& title) override;
    std::optional<PopupItem> popupMenu(QWidget* parent, const QPoint& globalPos, const QList<PopupItem>& items) override;
    bool printDialog(QWidget* parent, QPrinter* printer) override;
    bool pageSetupDialog(QWidget* parent, QPrinter* printer) override;
    int runDialog(QDialog* dialog) override;

    // Questions of one kind, for assertions.
    std::vector<Question> askedOf(const QString& kind) const;
};
