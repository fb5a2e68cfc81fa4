// Dates the program stamps into files and names come from the program's clock, so a test's
// clock decides them: each row reads one stamp with the wall clock pinned.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <functional>
#include <memory>

#include "app/core/StartUp.h"
#include "app/prefs/Pref.h"
#include "app/util/GeneralHelpers.h"
#include "platform/Clock.h"
#include "report/document/ReportDocument.h"
#include "report/util/ReportConvert.h"
#include "report/util/ReportRun.h"
#include "scripting/WScript.h"
#include "tests/support/PrefTestSupport.h"

// Pins the wall clock to one local moment, then walks a table whose rows pair a function that
// produces a stamp with the text it must give. Expected texts are worked out from the pinned
// moment itself, not read back through the clock, so code that asks the system for the time fails
// its row.
TEST(WallClock, StampedDatesComeFromTheProgramsClock) {
    // Single-digit parts show up missing zero padding: 5 March, 14:07:09 must become
    // 20240305-140709 in the file name.
    const QDateTime pinned(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::LocalTime);
    ManualClock clock;
    clock.setWallClock(pinned);
    ScopedClock use(clock);
    ReportRun::instance().reset();
    const QString pinnedAlpha = ReportConvert::DateTimeToAlpha(ReportDate::fromDateTime(pinned));

    const struct {
        const char* what;
        // Held as a function so the stamp is taken in the loop below, not while the table is
        // built.
        std::function<QString()> stamp;
        QString expected;
    } cases[] = {
        {"a new script's header", [] { return WScript::Header(QStringLiteral("tally")); },
         QStringLiteral("-- tally.lua\n-- Created with Tabloria ") + StartUp::ShortVersion() + QStringLiteral("\n-- On ") +
             QLocale::system().toString(QDate(2024, 3, 5), QLocale::LongFormat) + QStringLiteral("\n\n")},
        {"the stamp of a stored value", [] { return Utils::Stamp(); }, Utils::StampOf(pinned.toSecsSinceEpoch())},
        {"the report layer's now", [] { return ReportConvert::DateTimeToAlpha(ReportDate::fromDateTime(ReportRun::instance().now())); },
         pinnedAlpha},
        {"a new report's expiry date", [] { return ReportConvert::DateTimeToAlpha(std::make_shared<ReportDocument>()->Expirydate); },
         pinnedAlpha},
        {"the name a damaged preferences file is moved to",
         [] {
             FreshHome home;
             QDir().mkpath(home.folder());
             QFile damaged(home.prefFile());
             // This text can't equal the expected name, so a failed setup fails the row.
             if (!damaged.open(QIODevice::WriteOnly)) return QStringLiteral("(not written)");
             damaged.write(QByteArray(4096, '\x9c'));
             // Closing flushes the bytes to disk before Pref::Init() looks at the file.
             damaged.close();
             Pref::Init();
             const QStringList kept = QDir(home.folder()).entryList({QStringLiteral("Tabloria4.pref.damaged-*")}, QDir::Files);
             Pref::Close();
             // Joining every match makes none, or more than one, a mismatch too.
             return kept.join(u',');
         },
         QStringLiteral("Tabloria4.pref.damaged-20240305-140709")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.stamp(), c.expected) << c.what;
    ReportRun::instance().reset();
}
