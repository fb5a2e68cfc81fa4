#pragma once
// Names and texts from outside (a database, a file, the engine) as the program shows them.
//
// withVisibleBidi writes every bidirectional control character (U+061C, U+200E, U+200F,
// U+202A..U+202E, U+2066..U+2069) as its escape ("\u202E"), so a name cannot reorder what
// is shown around it or disguise itself ("evil\u202Etxt.exe" never reads as "evilexe.txt").
// Everything else is kept; show the result as plain text. Every message box does so
// (UiService), and so do the schema trees.

#include <QString>
#include <QStringView>

namespace Text {

QString withVisibleBidi(QStringView text);
bool isBidiControl(char32_t c);
// A name shown on one line (a schema tree row, a grid heading, a window title): as
// withVisibleBidi, and line and paragraph breaks, tabs and the other control characters
// written as escapes too ("\n", "\r", "\t", "\u0007"), so a name holding a line break
// neither loses it from view nor spills onto a second line.
QString oneLineName(QStringView text);
// Tool-tip text that Qt shows as it stands (a tool tip is rich text when it looks like
// markup): escaped, line breaks kept, bidirectional controls made visible.
QString plainToolTip(QStringView text);

}  // namespace Text
