// A preferences file written by an earlier build reads back unchanged: the keys it stores
// and its server favourite are words of the file, which no rename of the code may change.
// data/stored.pref was written through Pref::Set and Pref::AddServerToFavorites.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/crash/ReportSender.h"
#include "app/prefs/Pref.h"
#include "tests/support/PrefTestSupport.h"

TEST(StoredPreferences, AFileWrittenEarlierReadsBackEveryKeyAndFavorite) {
    FreshHome home;
    ASSERT_TRUE(QDir().mkpath(home.folder()));
    ASSERT_TRUE(QFile::copy(TestSupport::dataPath(TABLORIA_TEST_DATA, QStringLiteral("stored.pref")), home.prefFile()));
    QFile::setPermissions(home.prefFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(Pref::Init());
    EXPECT_TRUE(home.fatal.empty());
    EXPECT_TRUE(home.messages.isEmpty());

    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"PREF_VERSION", "17"},
        {"SHOW_STARTUP_WIZARD", "0"},
        {"SHOW_FULLPATH", "1"},
        {"ENABLE_INLINE_EDIT", "0"},
        {"DISABLE_SQL_SYNTAX", "1"},
        {"PATH_LUA_SCRIPTS", "/srv/tabloria/Scripts"},
        {"PATH_SQLITE_EXTENSIONS", "/srv/tabloria/Extensions"},
        {"REPORT_SERVER", "http://127.0.0.1:8125/report"},
        {"WEB_SERVER", "http://127.0.0.1:8125/web"},
        {"CHART_SERVER", "http://127.0.0.1:8125/chart"},
    };
    for (const auto& c : cases) EXPECT_EQ(Pref::Get(c.key).toString(), c.value) << c.key;
    EXPECT_EQ(ReportEndpoints::ReportServer(), "http://127.0.0.1:8125/report");
    EXPECT_EQ(ReportEndpoints::WebServer(), "http://127.0.0.1:8125/web");

    QStringList labels, descriptions, ids;
    Pref::GetFavoritesServer(labels, descriptions, ids);
    EXPECT_EQ(labels, QStringList({"sales on db.example"}));
    EXPECT_EQ(descriptions, QStringList({"db.example|5000|bob||sales|0|10|1|CERT"}));
}
