#pragma once
// Where the program finds what is installed with it and keeps its user's data.
//
// A place is given as an absolute path; the empty text means "nothing" (no such place,
// or one that could not be made). Nothing is cached: every call works the place out again
// and creates what the table says is made when missing. No function shows a message.
//
//     function          place                                               made
//     UserData          <per-user data folder>/Tabloria                     yes
//     Preferences       UserData/Tabloria4.pref                             no
//     SQLiteExtensions  UserData/Extensions                                 yes
//     LuaScripts        UserData/Scripts                                    yes
//     Analyzer          <folder of the program file>/Data                   no
//     Docs              <folder of the program file>/Data/Tabloria.pdf      no
//     Help              <folder of the program file>/Help                   no
//
// The per-user data folder is the generic data location ($XDG_DATA_HOME, by default
// ~/.local/share); it is created with the "Tabloria" folder when an empty home lacks it.
// The folders made here are the user's alone (mode 0700), as is every file the program
// writes into them (0600).
// The program's folders need a running application object; without one they give nothing.

#include <QString>

namespace Folders {
QString UserData();
QString Preferences();
QString SQLiteExtensions();
QString LuaScripts();
QString Analyzer();
QString Docs();
QString Help();
}  // namespace Folders
