#pragma once
// The program's one menu bar: File, Edit, Database, GoTo, Script, Window and Help.
//
// Built once, from the table in AppMenuBar.cpp, on the first call of instance(), and
// shared by the application and every main window (each window shows it through its own
// QtMenuAdapter). Other parts of the program change it in place afterwards: Open Recent,
// the Script menu, Encoding, Edit Table, the Window list, the enabled states.
//
// Every item is created with auto-enable on and visible. Four entries are the index-0
// placeholders of the numbered families EncodingItem, EditTableItem, ScriptEditItem and
// ScriptItem (see AppMenuItems.h). A build that fails leaves no shared bar behind; the next
// call builds afresh.

#include <QString>
#include <memory>

#include "platform/menus/MenuBar.h"

class CommandRouter;
class QtMenuAdapter;
class QWidget;

class AppMenuBar : public MenuBar {
public:
    // The shared bar, built on the first call.
    static std::shared_ptr<AppMenuBar> instance();
    // A bar of its own, built from the same table.
    static std::shared_ptr<AppMenuBar> create();

    AppMenuBar();
    // Builds the seven menus, one step each, in bar order.
    void Constructor();
    void Untitled0();  // File
    void Untitled1();  // Edit
    void Untitled2();  // Database
    void Untitled3();  // GoTo
    void Untitled4();  // Script
    void Untitled5();  // Window
    void Untitled6();  // Help

private:
    void buildMenu(int menu);
};

// The application's command router: where the application, every main window and their
// controls register their menu handlers.
CommandRouter& AppCommandRouter();

// A text (a file path, a window title) as a menu caption: "&" marks mnemonics in captions,
// so each one is doubled to show as itself.
QString CaptionOf(const QString& text);
// The text a caption shows: "&&" is one "&", a single "&" (a mnemonic mark) is dropped, so
// TextOfCaption(CaptionOf(t)) == t.
QString TextOfCaption(const QString& caption);

// Gives a main window its menu bar, mirroring the shared bar and routed through
// AppCommandRouter().
QtMenuAdapter* InstallAppMenuBar(QWidget* window);
