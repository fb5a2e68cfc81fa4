/*
 * Runs an external SQLite analyzer on one database file and shows its output in a window while it
 * arrives. OpenFor checks the connection and finds the program before it constructs anything; the
 * constructor then builds the log field, connects the process signals and starts the process. Each
 * chunk goes both into the field and into mOutput, from which the field is rewritten at the end.
 * Closing and destruction both pass through stop, which cuts the signals before it kills the
 * process.
 */
#include "mainwindow/pages/sql/WDetailedAnalyzer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "app/dialogs/DialogKit.h"
#include "editors/SimpleEditField.h"
#include "mainwindow/WDatabase.h"
#include "platform/db/SQLite3Database.h"

namespace {
constexpr char kSystemAnalyzer[] = "/usr/bin/sqlite3_analyzer";
}  // namespace

QString WDetailedAnalyzer::AnalyzerProgram() {
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/Data/sqlite3_analyzer");
    for (const QString& candidate : {beside, QString::fromLatin1(kSystemAnalyzer)}) {
        const QFileInfo info(candidate);
        // A file beside the program that lacks execute permission is passed over, so the system
        // path still gets its turn.
        if (info.isFile() && info.isExecutable()) return info.absoluteFilePath();
    }
    return QString();
}

WDetailedAnalyzer* WDetailedAnalyzer::OpenFor(WDatabase& window) {
    // The analyzer reads plain SQLite files only.
    Database* connection = window.db.get();
    const SQLiteConnection* db =
        connection && connection->engine() == Database::Engine::SQLite ? connection->Local() : nullptr;
    if (!db || !db->IsConnected()) return nullptr;
    // A legacy cipher key makes the file unreadable to the analyzer.
    if (!db->EncryptionKey().isEmpty()) return nullptr;
    const QString file = db->DatabaseFile();
    if (file.isEmpty() || file == QLatin1String(":memory:") || !QFileInfo(file).isFile()) return nullptr;
    const QString program = AnalyzerProgram();
    if (program.isEmpty()) return nullptr;
    return new WDetailedAnalyzer(program, QFileInfo(file).absoluteFilePath(), QFileInfo(file).fileName());
}

SimpleEditField* WDetailedAnalyzer::makeLogField(QWidget* parent) {
    auto* field = new SimpleEditField(parent);
    field->setDefaultFont(QStringLiteral("Courier"));
    field->setDefaultFontSize(12);
    field->AllowPictures = false;
    field->SpellCheckWhileTyping = false;
    field->DragAndDrop = false;
    field->ReadOnly = true;
    field->addVerticalScrollbar();
    field->addHorizontalScrollbar();  // the report's lines are not wrapped
    field->open();
    return field;
}

WDetailedAnalyzer::WDetailedAnalyzer(const QString& program, const QString& databasePath, const QString& databaseName)
    : QWidget(nullptr, Qt::Window) {
    // The window has no parent, so this attribute is what frees it on close. A pointer obtained
    // from OpenFor must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("WDetailedAnalyzer"));
    resize(546, 468);
    setMinimumSize(400, 400);
    setMaximumSize(32000, 32000);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mLogField = makeLogField(this);
    layout->addWidget(mLogField);
    DialogKit::closeOnEscape(this);  // which stops a run, as closing does
    // Centres the window by subtracting its own middle: at 546 by 468 that is (272, 233), so on a
    // free area of 1920 by 1080 starting at (0, 0) it moves to (687, 306).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    setWindowTitle(QStringLiteral("Detailed Report for database ") + databaseName);

    mAnalyzerProcess = new QProcess(this);
    mAnalyzerProcess->setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(mAnalyzerProcess, &QProcess::readyRead, this, [this] { AnalyzerProcess_DataAvailable(); });
    QObject::connect(mAnalyzerProcess, &QProcess::finished, this, [this] { AnalyzerProcess_Completed(); });
    // QProcess does not emit finished when the program cannot be started, so that one error is led
    // to the same completion. A crash emits finished as well and would otherwise complete twice.
    QObject::connect(mAnalyzerProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) AnalyzerProcess_Completed();
    });
    // An argument list, no shell: the path reaches the program as one argument, unchanged.
    mAnalyzerProcess->start(program, {databasePath});
}

// Covers a window deleted without a close. After a close that ended the process, stop returns at
// once.
WDetailedAnalyzer::~WDetailedAnalyzer() { stop(); }

void WDetailedAnalyzer::AnalyzerProcess_DataAvailable() {
    const QByteArray chunk = mAnalyzerProcess->readAll();
    if (chunk.isEmpty()) return;
    mOutput += chunk;
    // A chunk can end inside a multi-byte UTF-8 character, whose parts then decode badly here.
    // Keeping the raw bytes in mOutput lets the completion decode them joined.
    mLogField->insertText(QString::fromUtf8(chunk), false);
}

void WDetailedAnalyzer::AnalyzerProcess_Completed() {
    if (mAnalyzerProcess->bytesAvailable() > 0) mOutput += mAnalyzerProcess->readAll();
    // Replaces the chunks inserted so far. After a failed start mOutput is empty, and so is the
    // field.
    mLogField->setText(QString::fromUtf8(mOutput));
}

QString WDetailedAnalyzer::logText() const { return mLogField->text(); }

void WDetailedAnalyzer::stop() {
    if (!mAnalyzerProcess || mAnalyzerProcess->state() == QProcess::NotRunning) return;
    // Must come before the kill: waitForFinished can emit readyRead and finished, and their
    // handlers would then write to the log field of a window that is going away.
    QObject::disconnect(mAnalyzerProcess, nullptr, this, nullptr);
    mAnalyzerProcess->kill();
    // Blocks for at most three seconds, so that the process has normally ended before its QProcess
    // is destroyed with the window.
    mAnalyzerProcess->waitForFinished(3000);
}

// A running analyzer is stopped; the close is never refused.
void WDetailedAnalyzer::closeEvent(QCloseEvent* event) {
    stop();
    event->accept();
}
