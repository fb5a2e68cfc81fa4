#pragma once
// WDetailedAnalyzer: the report of the SQLite analyzer program for one database file, in a
// window of its own (Database > Detailed Analyzer...).
//
// The analyzer runs as a separate process, started with an argument list (the database
// file's path as its one argument, never through a shell, so no character of the path can
// run anything), standard output and standard error merged. Each chunk of output is
// inserted into the read-only log field as it arrives; when the process ends the field's
// whole text becomes the whole output, verbatim. Closing the window stops a process that
// still runs. The main window keeps no reference: each command opens a further window.
//
// The program: "sqlite3_analyzer" in the "Data" folder beside the program, else the one
// Debian's sqlite3-tools installs. The opener does nothing for a database that is not a
// plain SQLite file (in memory, encrypted, a server, a legacy cipher key), or when no
// analyzer is found.

#include <QPointer>
#include <QProcess>
#include <QWidget>

class SimpleEditField;
class WDatabase;

class WDetailedAnalyzer : public QWidget {
public:
    // Starts program with {databasePath}; the title names databaseName.
    WDetailedAnalyzer(const QString& program, const QString& databasePath, const QString& databaseName);
    ~WDetailedAnalyzer() override;

    // Opens a window for the main window's database; null when the database or the program
    // does not qualify (nothing is said then).
    static WDetailedAnalyzer* OpenFor(WDatabase& window);
    // The analyzer program to run; empty when none is found.
    static QString AnalyzerProgram();

    SimpleEditField* LogField() const { return mLogField; }
    QProcess* AnalyzerProcess() const { return mAnalyzerProcess; }
    // The text the log field shows, line ends as LF.
    QString logText() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The log field: an opened plain field in Courier 12, read only, lines not wrapped.
    static SimpleEditField* makeLogField(QWidget* parent);
    void AnalyzerProcess_DataAvailable();
    void AnalyzerProcess_Completed();
    void stop();

    SimpleEditField* mLogField = nullptr;
    QProcess* mAnalyzerProcess = nullptr;
    QByteArray mOutput;
};
