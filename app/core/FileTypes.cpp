/*
 * Keeps constant tables of file types and turns them into shared FileType objects. Each table sits
 * in a Set that stays empty until its Initialize runs; the namespace functions then only look up
 * an object by its key or hand out the whole list. Separately, qtFilter and admits both read a
 * type's extensions through extensionList, so the dialog filter and the name check agree on what
 * counts as any file.
 */
#include "app/core/FileTypes.h"

#include <map>

#include "platform/Text.h"

namespace {

// Holds bare pointers without copying the text, so rows must be made from string literals. The
// accessor is the lookup key and the name is what users see; they may differ, as "RSD" and "RSD
// Database" do.
struct FileTypeRow {
    const char* accessor;
    const char* name;
    const char* extensions;
    const char* typeCode;
    const char* creatorCode;
};

// One set: its table, and after Initialize its shared objects and their list.
class Set {
public:
    explicit Set(std::vector<FileTypeRow> rows) : mRows(std::move(rows)) {}

    void initialize() {
        // Cleared so that a second run doesn't list every type twice. That run also makes new
        // objects: a pointer taken earlier stays valid but is no longer the one the set returns.
        mAll.clear();
        for (const FileTypeRow& row : mRows) {
            auto t = FileType::make(QString::fromUtf8(row.name), QString::fromLatin1(row.extensions),
                                    QString::fromLatin1(row.typeCode), QString::fromLatin1(row.creatorCode));
            mShared[row.accessor] = t;
            mAll.push_back(t);
        }
    }
    std::shared_ptr<FileType> get(const char* accessor) const {
        // Uses find because operator[] would insert a null entry; a key that matches no row's
        // accessor gives null, with no error.
        const auto it = mShared.find(accessor);
        return it == mShared.end() ? nullptr : it->second;
    }
    const FileTypeList& all() const { return mAll; }

private:
    std::vector<FileTypeRow> mRows;
    std::map<std::string, std::shared_ptr<FileType>> mShared;
    FileTypeList mAll;
};

Set& extensions() {
    // A local static is built on the first call, so the table is ready even for code that runs
    // during static initialization.
    static Set s({{"MacExtension", "MacExtension", ".dylib", "DYLB", "????"},
                  {"WinExtension", "WinExtension", ".dll", "DLL", "????"},
                  {"LinuxExtension", "LinuxExtension", ".so", "SO", "????"}});
    return s;
}

Set& databases() {
    // The row order is the order of All. The empty extensions of "Any" make it admit every file.
    static Set s({{"SQLite", "SQLite", ".sqlite", "SQL3", "????"},
                  {"SQLite3", "SQLite3", ".sqlite3", "SQL3", "????"},
                  {"RSD", "RSD Database", ".rsd", "SQL3", "????"},
                  {"DB", "DB", ".db", "????", "????"},
                  {"SDB", "SDB", ".sdb", "????", "????"},
                  {"Any", "Any", "", "????", "????"}});
    return s;
}

Set& reports() {
    static Set s({{"SQLiteReport", "SQLite Report", ".sqlitereport", "", ""}});
    return s;
}

Set& pdf() {
    static Set s({{"PDF", "PDF", ".pdf", "PDF", ""}});
    return s;
}

std::vector<std::function<void()>>& laterInitializers() {
    static std::vector<std::function<void()>> list;
    return list;
}

// The extensions of a type; empty for any file, which "*" and "*.*" also stand for.
QStringList extensionList(const QString& extensions) {
    QStringList out;
    for (const QString& part : extensions.split(u';', Qt::SkipEmptyParts)) {
        const QString e = part.trimmed();
        // One wildcard outweighs the rest: ".db;*" returns an empty list, not ".db" alone.
        if (e == QLatin1String("*") || e == QLatin1String("*.*")) return {};
        if (!e.isEmpty()) out << e;
    }
    return out;
}

}  // namespace

std::shared_ptr<FileType> FileType::make(const QString& name, const QString& extensions, const QString& typeCode,
                                         const QString& creatorCode) {
    auto t = std::make_shared<FileType>();
    // The fields not passed in keep their defaults: mimeType and conformance empty, imported true.
    t->name = name;
    t->extensions = extensions;
    t->typeCode = typeCode;
    t->creatorCode = creatorCode;
    return t;
}

QString FileType::qtFilter() const {
    QStringList patterns;
    // The stored dot completes the pattern: ".db;.sdb" becomes "*.db *.sdb".
    for (const QString& e : extensionList(extensions)) patterns << u'*' + e;
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    return name + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

bool FileType::admits(const QString& fileName) const {
    const QStringList list = extensionList(extensions);
    if (list.isEmpty()) return true;
    // Compares the end of the name, dot included: "a.SQLITE" fits ".sqlite", but "a.sqlite3"
    // doesn't.
    for (const QString& e : list)
        if (Text::endsWithIgnoreCase(fileName, e)) return true;
    return false;
}

namespace SQLiteExtensionsFileTypes {
void Initialize() { extensions().initialize(); }
std::shared_ptr<FileType> MacExtension() { return extensions().get("MacExtension"); }
std::shared_ptr<FileType> WinExtension() { return extensions().get("WinExtension"); }
std::shared_ptr<FileType> LinuxExtension() { return extensions().get("LinuxExtension"); }
const FileTypeList& All() { return extensions().all(); }
}  // namespace SQLiteExtensionsFileTypes

namespace SQLite3FileTypes {
void Initialize() { databases().initialize(); }
std::shared_ptr<FileType> SQLite() { return databases().get("SQLite"); }
std::shared_ptr<FileType> SQLite3() { return databases().get("SQLite3"); }
std::shared_ptr<FileType> RsdDatabase() { return databases().get("RSD"); }
std::shared_ptr<FileType> DB() { return databases().get("DB"); }
std::shared_ptr<FileType> SDB() { return databases().get("SDB"); }
std::shared_ptr<FileType> Any() { return databases().get("Any"); }
const FileTypeList& All() { return databases().all(); }
}  // namespace SQLite3FileTypes

namespace SQLiteReport {
void Initialize() { reports().initialize(); }
std::shared_ptr<FileType> SQLiteReport() { return reports().get("SQLiteReport"); }
const FileTypeList& All() { return reports().all(); }
}  // namespace SQLiteReport

namespace PdfFileTypes {
void Initialize() { pdf().initialize(); }
std::shared_ptr<FileType> PDF() { return pdf().get("PDF"); }
const FileTypeList& All() { return pdf().all(); }
}  // namespace PdfFileTypes

void InitFileTypes() {
    SQLiteExtensionsFileTypes::Initialize();
    SQLite3FileTypes::Initialize();
    SQLiteReport::Initialize();
    PdfFileTypes::Initialize();
    // An initializer must not call addFileTypeInitializer from here: growing the vector during
    // this loop would invalidate its iterators.
    for (const auto& initialize : laterInitializers()) initialize();
}

// Only stores the function; one added after InitFileTypes has run waits for the next InitFileTypes
// call.
void addFileTypeInitializer(std::function<void()> initialize) { laterInitializers().push_back(std::move(initialize)); }
