// Closing a window whose database lives only in memory: what it holds is never saved, so a
// window (or the program, File > Exit closing every window) that would throw away the user's
// objects asks first and names them. An in-memory database without objects of the user's
// closes without a word, as a file does.

#include "mainwindow/WDatabase.h"

#include "mainwindow/pages/DisplayReads.h"
#include "platform/UiService.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"

#include <map>

namespace {

// At most this many names are listed of each kind; the rest are counted.
constexpr int kNamesShown = 5;

// "2 tables (work, notes), 1 view (recent)": the user's objects of the main schema by kind,
// the engine's own (sqlite_sequence, sqlite_stat1, automatic indexes) left out. Empty when
// there are none.
QString describeObjects(Database& db) {
    auto rs = db.SQLSelect(QStringLiteral("SELECT type, name FROM main.sqlite_schema "
                                          "WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type, name;"));
    std::map<QString, QStringList> byKind;
    for (; rs && !rs->AfterLastRow(); rs->MoveNext())
        byKind[rs->IdxField(1).StringValue()] << rs->IdxField(2).StringValue();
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
    if (kind() != Kind::InMemory || !db || !db->IsConnected()) return true;
    const QString objects = Quietly(*this, [this] { return describeObjects(*db); });
    if (objects.isEmpty()) return true;
    asked = true;
    MessageBoxRequest question;
    question.title = QStringLiteral("In-memory database");
    question.icon = MessageBoxRequest::Warning;
    question.text = QStringLiteral("Do you want to close \"%1\" and lose what it holds?").arg(windowTitle());
    question.explanation =
        QStringLiteral("An in-memory database is never saved: closing loses %1%2. Cancel keeps the window open; "
                       "File > Dump copies the database into a file.")
            .arg(objects, db->InTransaction() ? QStringLiteral(" and the open transaction") : QString());
    question.buttons = {QStringLiteral("Close"), QStringLiteral("Cancel")};
    question.defaultButton = 1;
    question.cancelButton = 1;
    return UiService::instance().messageBox(this, question) == 0;
}
