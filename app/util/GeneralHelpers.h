#pragma once
// Small helpers that many windows share: version and platform texts, path texts for the
// preferences, file names, time stamps, byte counts for people, percent-encoding, and key
// tests for key handlers.
//
// File references are absolute paths here; the empty text stands for "no file".

#include <QByteArray>
#include <QString>

namespace Utils {

// The running program's version numbers, as the start-up sets them.
struct VersionInfo {
    int major = 0;
    int minor = 0;
    int fix = 0;
    int nonRelease = 0;
    // 0 development, 1 alpha, 2 beta, anything else final.
    int stage = 3;
};
// The version the build gives the program: the project's version in CMakeLists.txt, final
// (a file the configure writes defines it).
VersionInfo BuiltVersion();
// The program's version data, the built version until the start-up or a test changes it.
VersionInfo& CurrentVersion();

// "4.9.2", with "d", "a" or "b" and the non-release number for the early stages
// ("4.9.2b2").
QString AppVersion(const VersionInfo& v);
QString AppVersion();
// The version as windows show it: "4.9.2", with "." and the non-release number after it
// when that is not 0 ("4.9.2.7").
QString VersionText(const VersionInfo& v);
// The release stage in words: "Devel 7", "Alpha 7", "Beta 7" for stages 0 to 2 (the
// non-release number after the word); empty for every other stage.
QString StageText(const VersionInfo& v);
QString Platform();   // "Linux"

// The native path of a file; empty for none.
QString FixedPath(const QString& file);
// How PathToFolderItem reads a path text: as a native path, or as a path text kept in the
// report layer's settings and form files, where "\" separates too.
enum class PathForm { Native, Windows };
// The file an absolute native path names (whether or not it exists); empty for a text that
// is no absolute path (empty, relative, or holding a NUL character). In the Windows form
// every "\" becomes "/" first, and a drive ("C:...") or network ("\\server...") path names
// nothing here.
QString PathToFolderItem(const QString& path, PathForm form = PathForm::Native);

// Cuts the last extension: "a.b.c" -> "a.b", "a." -> "a", ".profile" -> "", "a" -> "a".
QString RemoveExtension(const QString& name);

// Whole seconds since 1904-01-01 00:00 UTC, in plain digits.
QString Stamp();
// The stamp of a moment given as seconds since 1970-01-01 00:00 UTC.
QString StampOf(qint64 unixSeconds);

// "1023 Bytes", "1 KB", "1023 KB", "1 MB", "1 GB": truncated, no fractions.
QString StrHuman(qint64 n);

// Letters and digits stay; every other character becomes %XX per byte of its UTF-8 form
// (a space "%20").
QString URLEncode(const QString& text);

// Base64 in lines of 76 characters joined by "\n".
QString Base64Lines(const QByteArray& data);

// Escape held down at the moment of the call (the key-state tracker's view).
bool IsESCKeyPressed();
// The first character of a key text is Escape (27), or a line end (10 or 13).
bool KeyIsESC(const QString& key);
bool KeyIsReturn(const QString& key);

}  // namespace Utils
