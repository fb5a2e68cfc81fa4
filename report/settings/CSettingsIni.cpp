/*
 * Backs a settings store with one INI file, read and written whole as Windows-1252. SetFile
 * chooses the file, Item_Init reads it through IniText, and Item_SaveAll_ToFile turns the sections
 * back into lines. Loading, saving and the writability check all work on eoFile, so it has to be
 * bound before they can succeed. IsModified is cleared only after a complete read or write.
 */
#include "report/settings/CSettingsIni.h"

#include <QFile>
#include <QFileInfo>

#include "platform/TextEncoding.h"
#include "report/settings/IniText.h"
#include "report/util/ReportRun.h"
#include "report/util/ReportValue.h"
#include "report/util/modExtends.h"
#include "report/util/modFiles.h"

namespace {

// "SALES report.DVF" -> "Sales Report.dvf": words are parted by white space; each starts
// with a capital, the rest in small letters.
QString titleCase(const QString& name) {
    QString out = name.toLower();
    bool startOfWord = true;
    for (QChar& c : out) {
        if (startOfWord && c.isLetter()) c = c.toUpper();
        // Only white space opens a new word: in "2nd list.DVF" the digit clears the flag, giving
        // "2nd List.dvf".
        startOfWord = c.isSpace();
    }
    return out;
}

TextEncoding windowsAnsi() { return TextEncoding::fromCode(TextEncoding::Windows1252); }

}  // namespace

void CSettingsIni::SetFile(const FolderItem& file) {
    // -1 means not yet checked; the answer cached for the previous file must not carry over to
    // this one.
    eiIsWriteable = -1;
    eoFile = file;
    if (file.isNone() || file.exists() || file.parent().isNone()) return;
    // Matters where file names are case-sensitive: for a missing "SALES.INI", "sales.ini" is tried
    // first, then "Sales.ini". If neither exists, eoFile keeps the name as given.
    for (const QString& name : {file.name().toLower(), titleCase(file.name())}) {
        const FolderItem other = file.parent().child(name);
        if (!other.isNone() && other.exists()) {
            eoFile = other;
            return;
        }
    }
}

void CSettingsIni::SetFilename(const QString& path) { SetFile(modFiles::FolderItem_From(path)); }

void CSettingsIni::Load(const FolderItem& file) {
    if (!file.isNone()) SetFile(file);
    if (!eoFile.isNone()) Init();
}

bool CSettingsIni::Item_Init() {
    if (eoFile.isNone()) SetFilename(QString());
    return File_Load(eoFile);
}

// Each refusal returns before the first item is added, so a failed load leaves the store's
// contents and IsModified as they were.
bool CSettingsIni::File_Load(const FolderItem& file) {
    if (file.isNone()) return false;
    QFile f(file.path());
    if (!f.open(QIODevice::ReadOnly)) return false;
    if (f.size() > IniText::kMaxSourceBytes) return false;
    const QByteArray bytes = f.readAll();
    // A file that grew since its size was read is refused all the same.
    if (bytes.size() > IniText::kMaxSourceBytes) return false;
    QString section;
    IniText::ReadBytes(*this, bytes, windowsAnsi(), section);
    IsModified = false;
    return true;
}

bool CSettingsIni::IsWritable() {
    if (eoFile.isNone()) SetFilename(QString());
    if (eoFile.isNone()) return false;
    if (eiIsWriteable != -1) return eiIsWriteable == 1;
    const QFileInfo info(eoFile.path());
    if (info.exists()) {
        // The answer stays cached until the next SetFile, so a later change of permissions goes
        // unnoticed.
        eiIsWriteable = info.isFile() && info.isWritable() ? 1 : 0;
    } else {
        const QFileInfo folder(eoFile.parent().path());
        // A missing file has to be created by the save, so its folder decides.
        eiIsWriteable = folder.isDir() && folder.isWritable() ? 1 : 0;
    }
    return eiIsWriteable == 1;
}

qint64 CSettingsIni::Item_SaveAll() { return Item_SaveAll_ToFile(eoFile); }

void CSettingsIni::Item_Save_WriteLine(LineSink& out, const QString& line) {
    out.text += line;
    out.text += ReportEndOfLine();
}

// Returns the number of item lines written, headers and blank lines not counted, or -1 on failure.
qint64 CSettingsIni::Item_SaveAll_ToFile(const FolderItem& file) {
    if (file.isNone()) return -1;
    try {
        std::unique_ptr<ReportBinaryStream> stream = modExtends::CreateBinaryFile_TryFiveTimes(file, QString());
        if (!stream) return -1;
        LineSink out;
        QString line;
        qint64 count = 0;
        for (qint64 i = 0; i < Section_Count(); ++i) {
            if (i > 0) Item_Save_WriteLine(out, QString());
            const QString name = eoSections->Name(i);
            // Reading starts in the section with the empty name, so that one needs no header when
            // it comes first; later it needs "[]", or its items would join the section before it.
            if (!name.isEmpty() || i > 0) Item_Save_WriteLine(out, u'[' + IniText::EscapeLineBreaks(name) + u']');
            const auto section = eoSections->Value(i).objectAs<CListedValues>();
            if (!section) continue;
            const qint64 last = section->Last();
            for (qint64 j = 0; j <= last; ++j) {
                // Items tagged 3 are neither written nor counted.
                if (section->extraAt(j).tag == 3) continue;
                const CNamedValues::Entry& item = section->entryAt(j);
                const QString key = IniText::EscapeLineBreaks(item.name);
                const QString value = IniText::EscapeLineBreaks(item.value.isText() ? item.value.text() : item.value.toText());
                line.resize(0);   // keeps its buffer: no allocation a line
                line += key;
                // Key "a" with an empty value becomes "a", which reads back the same. An empty key
                // keeps its "=", since a blank line would be skipped on reading.
                if (key.isEmpty() || !value.isEmpty()) {
                    line += u'=';
                    line += value;
                }
                Item_Save_WriteLine(out, line);
                ++count;
            }
        }
        // The text is gathered in full and encoded once; Close must succeed too before the store
        // counts as saved.
        if (!stream->Write(windowsAnsi().fromUnicode(out.text)) || !stream->Close()) return -1;
        IsModified = false;
        return count;
    } catch (const std::exception&) {
        return -1;
    }
}

qint64 CSettingsIni::SaveWithAuth() {
    const qint64 r = Save();
    // 0 is a success as well: a store without items to write.
    if (r >= 0) return r;
    // This system has no elevated second way: the store is written again beside its file,
    // which replaces the file only when the whole text was written. Nothing goes through
    // the shared temporary folder, where anyone could have planted a name first.
    try {
        return Item_SaveAll_ToFile(eoFile);
    } catch (const std::exception&) {
        return -1;
    }
}
