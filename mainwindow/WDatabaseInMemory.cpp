// Closing a window whose work lives only in memory: what it holds is never saved, so a
// window (or the program, File > Exit closing every window) that would throw away the user's
// objects asks first and names them. Memory holds the main database of an in-memory window,
// the temp schema of every window (a TEMP table) and every attached in-memory database
// (ATTACH ':memory:'): the schemas whose file name the connection reports empty. A window
// without objects of the user's in any of them closes without a word, as a file does.

#include "mainwindow/WDatabase.h"

#include "mainwindow/pages/DisplayReads.h"
#include "platform/UiService.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"

#include <map>

namespace {

// At most this many names are listed of each kind; the rest are counted.
constexpr int kNamesShown = 5;

// The schemas of the connection that live in memory, main first.
QStringList inMemorySchemas(Database& db) {
    QStringList schemas;
    auto rs = db.SQLSelect(QStringLiteral("SELECT name, file FROM pragma_database_list ORDER BY seq;"));
    for (; rs && !rs->AfterLastRow(); rs->MoveNext())
        if (rs->IdxField(2).StringValue().isEmpty()) schemas << rs->IdxField(1).StringValue();
    return schemas;
}

// "2 tables (work, scratch.notes), 1 view (recent)": the user's objects of the in-memory
// schemas by kind, named with their schema outside main, the engine's own (sqlite_sequence,
// sqlite_stat1, automatic indexes) left out. Empty when there are none.
QString describeObjects(Database& db) {
    std::map<QString, QStringList> byKind;
    for (const QString& schema : inMemorySchemas(db)) {
        const QString prefix = schema == QLatin1String("main") ? QString() : schema + u'.';
        auto rs = db.SQLSelect(QStringLiteral("SELECT type, name FROM %1.sqlite_schema "
                                              "WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type, name;")
                                   .arg(SqlQuote::identifier(schema)));
        for (; rs && !rs->AfterLastRow(); rs->MoveNext())
            byKind[rs->IdxField(1).StringValue()] << prefix + rs->IdxField(2).StringValue();
    }
    static const std::pair<const char*, const char*> kKinds[] = {
        {"table", "tables"}, {"view", "views"}, {"index", "indexes"}, {"trigger", "triggers"}};
    QStringList parts;
    for (const auto& [kind, plural] : kKinds) {
        const QStringList names = byKind[QLatin1String(kind)];
        if (names.isEmpty()) continue;
        QStringList shown = names.mid(0, kNamesShown);
        if (names.size() > kNamesShown) shown << QStringLiteral("%1 more").arg(names.size() - kNamesShown);
        parts << QStringLiteral("%1 %2 (%3)")
                     .arg(names.size())
                     .arg(QLatin1String(names.size() == 1 ? kind : plural))
                     .arg(shown.join(QStringLiteral(", ")));
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace

bool WDatabase::SettleInMemoryWork(bool& asked) {
    asked = false;
    if (!db || !db->IsConnected() || !db->Local()) return true;
    const QString objects = Quietly(*this, [this] { return describeObjects(*db); });
    if (objects.isEmpty()) return true;
    asked = true;
    const bool wholeInMemory = kind() == Kind::InMemory;
    MessageBoxRequest question;
    question.title = QStringLiteral("In-memory database");
    question.icon = MessageBoxRequest::Warning;
    question.text = wholeInMemory
                        ? QStringLiteral("Do you want to close \"%1\" and lose what it holds?").arg(windowTitle())
                        : QStringLiteral("Do you want to close \"%1\" and lose what it holds in memory?")
                              .arg(windowTitle());
    question.explanation =
        (wholeInMemory ? QStringLiteral("An in-memory database is never saved: closing loses %1%2. ")
                       : QStringLiteral("Temporary tables and attached in-memory databases are never saved: "
                                        "closing loses %1%2. "))
            .arg(objects, db->InTransaction() ? QStringLiteral(" and the open transaction") : QString()) +
        (wholeInMemory ? QStringLiteral("Cancel keeps the window open; File > Dump copies the database into a file.")
                       : QStringLiteral("Cancel keeps the window open."));
    question.buttons = {QStringLiteral("Close"), QStringLiteral("Cancel")};
    question.defaultButton = 1;
    question.cancelButton = 1;
    return UiService::instance().messageBox(this, question) == 0;
}
