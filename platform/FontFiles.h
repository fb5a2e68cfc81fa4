#pragma once
// TrueType files of installed font families, found through fontconfig. Only the family
// asked for counts: a family that is not installed gives no file, never a substitute.

#include <QString>
#include <QStringList>

namespace FontFiles {

// The file of family in that style (exact family, letter case ignored), or empty. Among
// the family's faces the one whose weight and slant come nearest wins.
QString find(const QString& family, bool bold, bool italic);
// The folders fontconfig reads fonts from, absolute and cleaned.
QStringList folders();
// Whether path lies inside one of folders().
bool isInFontFolder(const QString& path);

}  // namespace FontFiles
