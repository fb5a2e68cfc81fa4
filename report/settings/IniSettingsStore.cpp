#include "report/settings/IniSettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <vector>

#include "platform/TextEncoding.h"
#include "report/settings/IniText.h"
#include "report/util/ReportRun.h"
#include "report/util/ReportValue.h"
#include "report/util/ReportExtensions.h"
#include "report/util/ReportPaths.h"

namespace {

// "SALES report.DVF" -> "Sales Report.dvf": words are parted by white space; each starts
// with a capital, the rest in small letters.
QString titleCase(const QString& name) {
    QString out = name.toLower();
    bool startOfWord = true;
    for (QChar& c : out) {
        if (startOfWord && c.isLetter()) c = c.toUpper();
        startOfWord = c.isSpace();
    }
    return out;
}

TextEncoding windowsAnsi() { return TextEncoding::fromCode(TextEncoding::Windows1252); }

// Asks for memory that is read soon; a hint only, nothing where the compiler has none.
inline void fetchSoon(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// Windows-1252 keeps ASCII and U+00A0 to U+00FF at their own codes.
bool keepsItsCode(char16_t u) { return u < 0x80 || (u >= 0xA0 && u <= 0xFF); }

// Appends text in Windows-1252: the common characters byte by byte, the rest (the "€" row,
// characters the code page lacks) through the encoder, which never gives more bytes than
// it takes characters.
void appendWindowsAnsi(QByteArray& out, QStringView text) {
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    const qsizetype at = out.size();
    out.resize(at + n);
    char* const begin = out.data() + at;
    // A check and a copy without branches (vector loops) for the usual line.
    unsigned others = 0;
    for (qsizetype k = 0; k < n; ++k) others |= unsigned(!keepsItsCode(p[k]));
    if (others == 0) {
        for (qsizetype k = 0; k < n; ++k) begin[k] = char(p[k]);
        return;
    }
    char* d = begin;
    qsizetype i = 0;
    while (i < n) {
        while (i < n && keepsItsCode(p[i])) *d++ = char(p[i++]);
        if (i == n) break;
        qsizetype k = i;
        while (k < n && !keepsItsCode(p[k])) ++k;
        const QByteArray encoded = windowsAnsi().fromUnicode(text.mid(i, k - i));
        std::memcpy(d, encoded.constData(), size_t(encoded.size()));
        d += encoded.size();
        i = k;
    }
    out.truncate(at + (d - begin));
}

}  // namespace

void IniSettingsStore::SetFile(const FolderItem& file) {
    mIsWriteable = -1;
    mStoreFile = file;
    if (file.isNone() || file.exists() || file.parent().isNone()) return;
    for (const QString& name : {file.name().toLower(), titleCase(file.name())}) {
        const FolderItem other = file.parent().child(name);
        if (!other.isNone() && other.exists()) {
            mStoreFile = other;
            return;
        }
    }
}

void IniSettingsStore::SetFilename(const QString& path) { SetFile(ReportPaths::FolderItem_From(path)); }

void IniSettingsStore::Load(const FolderItem& file) {
    if (!file.isNone()) SetFile(file);
    if (!mStoreFile.isNone()) Init();
}

bool IniSettingsStore::Item_Init() {
    if (mStoreFile.isNone()) SetFilename(QString());
    return File_Load(mStoreFile);
}

bool IniSettingsStore::File_Load(const FolderItem& file) {
    mLoadError.clear();
    if (file.isNone()) return false;
    QFile f(file.path());
    const QString source = QStringLiteral("The file \"%1\"").arg(file.name());
    if (!f.open(QIODevice::ReadOnly)) {
        // A file that is there but unread must not be saved over; a missing one is a new store.
        if (f.exists()) mLoadError = QStringLiteral("%1 could not be opened (%2); it was not read.").arg(source, f.errorString());
        return false;
    }
    if (f.size() > IniText::kMaxSourceBytes) {
        mLoadError = IniText::RefusedMessage(source, -1);
        return false;
    }
    const QByteArray bytes = f.readAll();
    // A file that grew since its size was read is refused all the same.
    if (bytes.size() > IniText::kMaxSourceBytes) {
        mLoadError = IniText::RefusedMessage(source, -1);
        return false;
    }
    const qint64 held = IniText::HeldBytes(bytes);
    if (held > IniText::kMaxHeldBytes) {
        mLoadError = IniText::RefusedMessage(source, held);
        return false;
    }
    QString section;
    IniText::ReadBytes(*this, bytes, windowsAnsi(), section);
    IsModified = false;
    return true;
}

bool IniSettingsStore::IsWritable() {
    if (mStoreFile.isNone()) SetFilename(QString());
    if (mStoreFile.isNone()) return false;
    if (mIsWriteable != -1) return mIsWriteable == 1;
    const QFileInfo info(mStoreFile.path());
    if (info.exists()) {
        mIsWriteable = info.isFile() && info.isWritable() ? 1 : 0;
    } else {
        const QFileInfo folder(mStoreFile.parent().path());
        mIsWriteable = folder.isDir() && folder.isWritable() ? 1 : 0;
    }
    return mIsWriteable == 1;
}

qint64 IniSettingsStore::Item_SaveAll() { return Item_SaveAll_ToFile(mStoreFile); }

void IniSettingsStore::Item_Save_WriteLine(LineSink& out, QStringView line) {
    appendWindowsAnsi(out.bytes, line);
    appendWindowsAnsi(out.bytes, ReportEndOfLine());
}

qint64 IniSettingsStore::Item_SaveAll_ToFile(const FolderItem& file) {
    // Every write of the file comes here: a store that did not read its file never replaces
    // it. The read comes first, so a refusal is known before the temporary is made.
    Init();
    if (file.isNone() || !mLoadError.isEmpty()) return -1;
    try {
        std::unique_ptr<ReportBinaryStream> stream = ReportExtensions::CreateBinaryFile_TryFiveTimes(file, QString());
        if (!stream) return -1;
        // The bytes go out in blocks, so a large store needs no second copy of itself.
        constexpr qsizetype kBlock = 256 * 1024;
        constexpr std::ptrdiff_t kAhead = 8;
        LineSink out;
        out.bytes.reserve(kBlock + 4096);
        const auto flushFull = [&] {
            if (out.bytes.size() < kBlock) return true;
            if (!stream->Write(out.bytes)) return false;
            out.bytes.resize(0);
            return true;
        };
        QString line;
        qint64 count = 0;
        for (qint64 i = 0; i < Section_Count(); ++i) {
            if (i > 0) Item_Save_WriteLine(out, QStringView());
            const QString name = mSections->Name(i);
            if (!name.isEmpty() || i > 0) {
                line.resize(0);
                line += u'[';
                IniText::AppendEscaped(line, name);
                line += u']';
                Item_Save_WriteLine(out, line);
            }
            const auto section = mSections->Value(i).objectAs<ListedValues>();
            if (!section) continue;
            // The items' texts lie scattered on the heap: those a few items ahead are fetched
            // while this line is written.
            const std::vector<NamedValues::Entry>& entries = section->entries();
            const std::vector<qint64>& tags = section->tags();
            auto textsAhead = entries.size() > size_t(kAhead) ? entries.begin() + kAhead : entries.end();
            auto tag = tags.begin();
            for (auto entry = entries.begin(); entry != entries.end(); ++entry, ++tag) {
                if (textsAhead != entries.end()) {
                    fetchSoon(textsAhead->name.constData());
                    if (textsAhead->value.isText()) fetchSoon(textsAhead->value.text().constData());
                    ++textsAhead;
                }
                if (*tag == 3) continue;
                const NamedValues::Entry& item = *entry;
                line.resize(0);   // keeps its buffer: no allocation a line
                IniText::AppendEscaped(line, item.name);
                const bool emptyKey = line.isEmpty();
                line += u'=';
                const qsizetype valueStart = line.size();
                if (item.value.isText()) IniText::AppendEscaped(line, item.value.text());
                else IniText::AppendEscaped(line, item.value.toText());
                // A key with an empty value stands alone; an empty key keeps its "=".
                if (line.size() == valueStart && !emptyKey) line.chop(1);
                Item_Save_WriteLine(out, line);
                ++count;
                if (!flushFull()) return -1;
            }
        }
        if (!stream->Write(out.bytes) || !stream->Close()) return -1;
        IsModified = false;
        return count;
    } catch (const std::exception&) {
        return -1;
    }
}

qint64 IniSettingsStore::SaveWithAuth() {
    const qint64 r = Save();
    if (r >= 0) return r;
    // This system has no elevated second way: the store is written again beside its file,
    // which replaces the file only when the whole text was written. Nothing goes through
    // the shared temporary folder, where anyone could have planted a name first.
    try {
        return Item_SaveAll_ToFile(mStoreFile);
    } catch (const std::exception&) {
        return -1;
    }
}
