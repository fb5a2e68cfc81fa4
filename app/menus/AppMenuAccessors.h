#pragma once
// The application's menu item accessors: each looks its item up by name, anew on every
// call, in the application's menu bar (the shared AppMenuBar) and returns it typed as its
// class. They live in the namespace AppMenu because one of them, EncodingItem, shares its
// name with the class of that family.
//
// An item the bar does not hold gives NilObjectException, an item of another class than
// the accessor's TypeMismatchException; neither happens with the bar as it is built.

#include <QtGlobal>
#include <memory>

class MenuItem;
class QuitMenuItem;
class PrefsMenuItem;
class AppleMenuItem;

namespace AppMenu {

// File
std::shared_ptr<MenuItem> FileNew();
std::shared_ptr<MenuItem> NewSQLite3Database();
std::shared_ptr<MenuItem> NewInMemoryDatabase();
std::shared_ptr<MenuItem> NewEncryptedDatabase();
std::shared_ptr<MenuItem> FileOpen();
std::shared_ptr<MenuItem> FileOpenPath();
std::shared_ptr<MenuItem> FileOpenSpecial();
std::shared_ptr<MenuItem> FileOpenRecent();
std::shared_ptr<MenuItem> FileConnect();
std::shared_ptr<MenuItem> FileClose();
std::shared_ptr<QuitMenuItem> FileQuit();
// Edit
std::shared_ptr<MenuItem> EditUndo();
std::shared_ptr<MenuItem> EditRedo();
std::shared_ptr<MenuItem> EditCut();
std::shared_ptr<MenuItem> EditCopy();
std::shared_ptr<MenuItem> EditPaste();
std::shared_ptr<MenuItem> EditClear();
std::shared_ptr<MenuItem> EditSelectAll();
std::shared_ptr<PrefsMenuItem> EditPreferences();
// Database
std::shared_ptr<MenuItem> DatabaseEncoding();
// The member of the Encoding family with that index.
std::shared_ptr<MenuItem> EncodingItem(qint64 index);
std::shared_ptr<MenuItem> DatabaseEditTable();
// Script
std::shared_ptr<MenuItem> ScriptMenu();
std::shared_ptr<MenuItem> ScriptNew();
std::shared_ptr<MenuItem> ScriptEdit();
std::shared_ptr<MenuItem> ScriptSeparator();
// Window
std::shared_ptr<MenuItem> WindowMenu();
std::shared_ptr<MenuItem> WindowMinimize();
std::shared_ptr<MenuItem> WindowZoom();
std::shared_ptr<MenuItem> WindowWizard();
std::shared_ptr<MenuItem> WindowBringAllToFront();
// Help
std::shared_ptr<MenuItem> HelpFeedback();
std::shared_ptr<MenuItem> HelpTabloriaNews();
std::shared_ptr<MenuItem> HelpTabloria();
std::shared_ptr<MenuItem> HelpSQLite();
std::shared_ptr<MenuItem> HelpScript();
std::shared_ptr<MenuItem> HelpOpenPluginsFolder();
std::shared_ptr<MenuItem> HelpOpenScriptsFolder();
std::shared_ptr<AppleMenuItem> HelpAboutTabloria();

}  // namespace AppMenu
