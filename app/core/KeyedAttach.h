#pragma once
// Attaching a keyed file to a window's connection with the key the user typed, tried as
// File > Open tries a key (App::KeyAttempts, the one list both use): the key as the
// connection's own class takes it first (a file keyed as the window is), then each of the
// program's cipher choices, as text and as hex. A file the program encrypted with any of its
// choices attaches with its password.
//
// SQLCipher's older compatibility levels (1 to 3) are left out: the engine reads an attached
// file with its process-wide default settings, and changing those would change them for
// every connection that opens a file meanwhile, on any thread. Such a file opens with
// File > Open, which the message of a key that fits no attempt says.
//
// Every attempt costs one derivation of the key (0.1 s or more), so a progress window shows
// while they run and Escape stops them; attempts that come to the same key bytes run once.
// Only "file is not a database" (26) moves on to the next attempt: any other failure (no
// such file, a lock, a transaction open) ends the attach with the engine's message.

#include <QString>

class SQLiteConnection;
class QWidget;

namespace KeyedAttach {

enum class Result { Attached, WrongKey, Failed, Stopped };

// Attaches file as schemaName to db with key (not empty), trying the program's cipher
// settings; for WrongKey and Failed, why says what happened and what to try.
Result attach(SQLiteConnection& db, const QString& file, const QString& schemaName, const QString& key, QString& why,
              QWidget* parent = nullptr);

// What a key that fits no attempt is told: which settings were tried and what to try.
QString wrongKeyMessage();

// For a typed statement that failed with errorCode: when it is an ATTACH with a KEY that the
// engine found "not a database", a paragraph (starting with blank lines) that sends the user
// to Database > Attachments, which tries the program's cipher choices; otherwise empty. The
// typed key reaches the engine as SQL gives it, which fits only a file keyed that way.
QString typedAttachHint(const QString& statement, int errorCode);

}  // namespace KeyedAttach
