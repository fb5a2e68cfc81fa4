#pragma once
// The RTF reader's diagnostics: a list of control words that need no report, a log of
// the unhandled words that the list lacks, and a listing of every token of a text.
//
// Built in only when TABLORIA_RTF_DIAGNOSTICS is defined to 1 (off by default): without
// it the reader never fills the list, never calls these functions and writes no file.
// The files go to the log folder, "Tabloria/Logs" in the per-user data folder:
// "RTF Missing Commands.txt" grows by one line per report, across runs; "RTF Command
// Log.txt" is replaced by each listing.

#include <QByteArray>
#include <QString>
#include <QStringList>

#ifndef TABLORIA_RTF_DIAGNOSTICS
#define TABLORIA_RTF_DIAGNOSTICS 0
#endif

namespace RTFCommandLog {

constexpr bool kEnabled = TABLORIA_RTF_DIAGNOSTICS != 0;

// Control words that the reader may meet without acting on them.
QStringList knownCommands();
// The log folder, created when missing; empty when it cannot be made.
QString logFolder();
// Appends one line to "RTF Missing Commands.txt" in folder. False when it cannot write.
bool appendMissingCommand(const QString& folder, const QString& line);
// Writes one line per token of rtf to "RTF Command Log.txt" in folder, replacing it.
bool writeCommandLog(const QString& folder, const QByteArray& rtf);
// The lines writeCommandLog writes.
QStringList commandLines(const QByteArray& rtf);

}  // namespace RTFCommandLog
