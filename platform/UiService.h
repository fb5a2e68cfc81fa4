#pragma once
// Every modal question the program asks goes through the one UiService: message boxes,
// yes/no, text and key prompts, file, folder and colour choosers, pop-up menus, print
// dialogs, and the modal run of the program's own dialogs. The Qt implementation
// (QtUiService) shows real windows; tests install one of their own that answers in code and
// records what was asked (tests/support/TestUiService.h), so no test ever blocks on exec().

#include "platform/Color.h"

#include <QIcon>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class QWidget;
class QDialog;
class QPrinter;
class QMessageBox;
class QAbstractButton;
class QAbstractFileIconProvider;

struct MessageBoxRequest {
    enum Icon { NoIcon, Information, Warning, Critical, Question };
    QString title;
    QString text;         // the message
    QString explanation;  // the smaller text under it (may be empty)
    Icon icon = Information;
    // Button captions left to right in the order the caller lists them; the result of
    // messageBox is the index of the pressed one. Empty: one "OK" button.
    QStringList buttons;
    int defaultButton = 0;
    int cancelButton = -1;  // index answered by Escape or closing; -1: the default button
    int cancelIndex() const { return cancelButton >= 0 ? cancelButton : defaultButton; }
    // Title, text and explanation are shown as plain text, with bidirectional controls made
    // visible (Text::withVisibleBidi): they may carry names, values, paths or messages from
    // a database, a file or the engine. A caller whose text is its own markup, holding no
    // outside text, may ask for rich text.
    bool richText = false;
};

struct PopupItem {
    QString text;           // caption; "-" makes a separator
    QString name;           // what the caller matches on
    QVariant tag;
    bool enabled = true;
    bool checked = false;
    QList<PopupItem> children;
    QIcon icon;             // shown beside the caption when not null

    bool isSeparator() const { return text == QLatin1String("-"); }
};

class UiService {
public:
    virtual ~UiService() = default;

    static UiService& instance();
    // Installs s (not owned); nullptr restores the Qt implementation.
    static void setInstance(UiService* s);

    // Index of the button pressed (see MessageBoxRequest).
    virtual int messageBox(QWidget* parent, const MessageBoxRequest& request) = 0;
    // nullopt when cancelled. password hides the typed text.
    virtual std::optional<QString> askText(QWidget* parent, const QString& title, const QString& label,
                                           const QString& initial = QString(), bool password = false) = 0;
    // Empty when cancelled. filters in Qt's form ("Databases (*.sqlite *.db);;All files (*)").
    virtual QString chooseOpenFile(QWidget* parent, const QString& title, const QString& folder,
                                   const QString& filters) = 0;
    virtual QString chooseSaveFile(QWidget* parent, const QString& title, const QString& suggestedPath,
                                   const QString& filters) = 0;
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& folder) = 0;
    virtual std::optional<Color> chooseColor(QWidget* parent, const Color& initial, const QString& title) = 0;
    // The chosen item, or nullopt when the menu was dismissed. globalPos in screen coordinates.
    virtual std::optional<PopupItem> popupMenu(QWidget* parent, const QPoint& globalPos,
                                               const QList<PopupItem>& items) = 0;
    // True when the user accepted the dialog; the printer then holds the choices.
    virtual bool printDialog(QWidget* parent, QPrinter* printer) = 0;
    virtual bool pageSetupDialog(QWidget* parent, QPrinter* printer) = 0;
    // Runs one of the program's own dialogs modally and answers its result code.
    virtual int runDialog(QDialog* dialog) = 0;

    // Conveniences built on messageBox.
    void showMessage(QWidget* parent, const QString& title, const QString& text,
                     const QString& explanation = QString(), MessageBoxRequest::Icon icon = MessageBoxRequest::Information);
    // True for "Yes".
    bool askYesNo(QWidget* parent, const QString& title, const QString& text,
                  const QString& explanation = QString(), bool defaultYes = true);
};

// Shows real windows. File choosers are the program's own QFileDialog (never a native
// one), whose icons and type column come from the files' names alone: no file is opened
// to guess its type, so a database open in this process keeps its locks while a chooser
// lists its folder.
class QtUiService : public UiService {
public:
    // The chooser's icon and type provider.
    static const QAbstractFileIconProvider& fileIconProvider();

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

    // Fills box from request exactly as messageBox shows it, and answers the buttons in the
    // request's order (tests read what a box shows through it).
    static QList<QAbstractButton*> prepareMessageBox(QMessageBox& box, const MessageBoxRequest& request);

private:
    static QString runFileDialog(QWidget* parent, const QString& title, const QString& start, const QString& filters,
                                 bool save, bool folders);
};
