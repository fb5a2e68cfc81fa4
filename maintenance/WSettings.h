#pragma once
// WSettings: the modal window of a database's settings: auto vacuum, automatic indexes,
// journal mode, recursive triggers, cache size and application id. Each is read with its
// PRAGMA when the window is made; Change sends a PRAGMA for each setting the user changed
// (each takes effect as it runs), reports the statements that failed, and closes. Cancel,
// Escape and the close box send nothing. While the user holds a transaction on the
// connection (a BEGIN on the SQL page) Change sends nothing: it names the transaction and
// the window stays open.
//
// A setting that cannot be read is shown as unavailable and cannot be changed: its popup
// is disabled, or its field read-only ("N/A" for the cache size, empty for the application
// id). On a server connection the journal mode is not offered.
//
// Values: popups by row index (the PRAGMA's value; a value without a row selects none and
// is never sent); the journal mode by its text (compared without regard to case); the
// cache size as the leading number of its field, truncated, sent only above 0, with its unit
// beside it as the engine counts it (pages above 0, KiB below: -2000 is 2000 KiB); the
// application id as 32-bit hexadecimal ("0x" allowed in front), sent as an integer
// ("12" and "0x12" store 18). Text that is no such number is refused before anything is
// sent. Numbers go into the statements in the C locale.

#include <QDialog>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class Database;
class PushButtonFixed;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class SmartBox;

class WSettings : public QDialog {
    Q_OBJECT

public:
    // Reads the settings of db (the main window's connection) into the controls.
    explicit WSettings(Database* db, QWidget* parent = nullptr);

    Database* db;
    bool mIsServer;
    QString savedApplicationID;  // as shown; empty when unread
    qint64 savedAutomaticIndex = -1;
    qint64 savedAutoVacuum = -1;
    qint64 savedCacheSize = -1;
    QString savedJournalMode;  // as the engine writes it; empty when unread
    qint64 savedRecursiveTriggers = -1;

    PushButtonFixed* ChangeButton = nullptr;
    PushButtonFixed* CancelButton = nullptr;
    SmartBox* SettingsBox = nullptr;
    QLabel* RecursiveTriggersLabel = nullptr;
    QLabel* AutoVacuumLabel = nullptr;
    QLabel* AutomaticIndexLabel = nullptr;
    QLabel* JournalModeLabel = nullptr;
    QLabel* CacheSizeLabel = nullptr;
    QComboBox* AutomaticIndexPopup = nullptr;
    QComboBox* JournalModePopup = nullptr;
    QLineEdit* CacheSizeField = nullptr;
    QComboBox* AutoVacuumPopup = nullptr;
    QLabel* CacheSizeUnitLabel = nullptr;
    QComboBox* RecursiveTriggerPopup = nullptr;
    QFrame* ApplicationIDSeparator = nullptr;
    QLabel* ApplicationIDLabel = nullptr;
    QLineEdit* ApplicationIDField = nullptr;
    QLabel* ApplicationIDFormatLabel = nullptr;
    QLabel* MagicFileLink = nullptr;  // opens MagicPage() when clicked

    void SetFields();
    void ChangeButton_Action();
    void CancelButton_Action();
    bool MagicFileLink_MouseDown();

    // Opens a web page in the system's browser; tests replace it.
    std::function<void(const QUrl&)> OpenURL;
    static const QUrl& MagicPage();

    // The application id as the field shows it: 32-bit hexadecimal, upper-case, no "0x".
    static QString ApplicationIDText(qint64 value);
    // The field's text as a signed 32-bit application id; nullopt for anything but 1 to 8
    // hexadecimal digits (after an optional "0x").
    static std::optional<qint64> ParseApplicationID(const QString& text);
    // The leading number of a text ("2500.9" -> 2500.9, "12abc" -> 12), 0 when it has none.
    static double LeadingNumber(const QString& text);
    // What a cache size counts, as the engine reads it: "pages" for a number of 0 and up,
    // "KiB" for a negative one; empty for a text with no number ("N/A").
    static QString CacheSizeUnit(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();
    // The first value of a PRAGMA, or nullopt when it cannot be read.
    std::optional<QString> read(const QString& sql);
    void readPopup(const QString& sql, QComboBox* popup, qint64& saved);
    static std::optional<double> leadingNumber(const QString& text);
};
