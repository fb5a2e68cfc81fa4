// File-access bookmarks on a platform without access rights: empty data, no file, no
// access object, for files, memory databases and servers alike.

#include <gtest/gtest.h>

#include "app/prefs/Bookmarks.h"
#include "platform/db/NimbraServer.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

// Shows that bookmark calls hand back nothing here, even when restoring from data that is not
// empty, and that database work does not depend on them.
TEST(Bookmarks, EverythingIsEmptyOnThisPlatform) {
    TestSupport::TempDir dir;
    SQLite3Database file(dir.file("b.sqlite"));
    ASSERT_TRUE(file.CreateDatabaseFile());
    SQLite3Database memory;
    NimbraServer server;
    EXPECT_TRUE(SecurityScopedBookmarks::createBookmarkData(dir.file("b.sqlite")).isEmpty());
    EXPECT_TRUE(SecurityScopedBookmarks::restoreFileFromBookmarkData(QByteArray()).isEmpty());
    EXPECT_TRUE(SecurityScopedBookmarks::restoreFileFromBookmarkData("anything").isEmpty());
    EXPECT_EQ(SecurityScopedBookmarks::startAccessing(dir.file("b.sqlite"), "x"), nullptr);
    // The casts give the three pointers one common type, which the braced list needs for its
    // element type to be deduced.
    for (const Database* db : {static_cast<const Database*>(&file), static_cast<const Database*>(&memory),
                               static_cast<const Database*>(&server)})
        EXPECT_EQ(SSBExtensions::startAccessing(*db, "WDatabase.DoSQLExecute"), nullptr);
    // No access object was obtained for this file, yet the statement must still run without an
    // error.
    file.SQLExecute("CREATE TABLE t(a)");
    EXPECT_FALSE(file.Error());
}
