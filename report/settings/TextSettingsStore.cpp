/*
 * Moves a store's sections between memory and one text. Loading checks the text's length and then
 * the memory it would need, and only after that cuts it into lines, which IniText::ReadLine files
 * into the store one by one. Saving walks mSections in order, builds the whole list of lines and
 * replaces Stream in one assignment.
 */
#include "report/settings/TextSettingsStore.h"

#include "report/settings/IniText.h"
#include "report/util/ReportRun.h"
#include "report/util/ReportValue.h"
#include "report/util/ReportDecode.h"
#include "report/util/ReportStrings.h"

bool TextSettingsStore::Item_Init() { return Stream_Load(Stream); }

bool TextSettingsStore::Stream_Load(const QString& text) {
    // An earlier refusal must not outlast a new load, since it also stops Save.
    mLoadError.clear();
    if (text.size() > IniText::kMaxSourceBytes) {
        mLoadError = IniText::RefusedMessage(QStringLiteral("The text"), -1);
        return false;
    }
    if (text.trimmed().isEmpty()) return false;
    // Counted on the text: its lines cut apart cost as much as the store.
    const qint64 held = IniText::HeldBytes(text, ReportEndOfLine());
    if (held > IniText::kMaxHeldBytes) {
        mLoadError = IniText::RefusedMessage(QStringLiteral("The text"), held);
        return false;
    }
    const QStringList lines = WindowsANSI ? ReportDecode::List_Decode(text)
                                          : ReportStrings::ToWindowsAnsi(text).split(ReportEndOfLine());
    // Declared outside the loop so that the current section carries over from one line to the
    // next.
    QString section;
    for (const QString& line : lines) IniText::ReadLine(*this, line, section);
    // Filing items can mark the store as changed; a store just read counts as unmodified.
    IsModified = false;
    return true;
}

QString TextSettingsStore::ArrayString_Text(const QStringList& lines) const {
    QString out;
    for (const QString& line : lines) out += line + ReportEndOfLine();
    return out;
}

qint64 TextSettingsStore::Item_SaveAll() {
    // Save has read the text already; it is replaced only once the new one is made.
    QStringList lines;
    // Counts items only: two sections of three items give 6, whatever headers and blank lines are
    // written.
    qint64 count = 0;
    for (qint64 i = 0; i < Section_Count(); ++i) {
        if (i > 0) lines.append(QString());
        // Escaping keeps a name or value on one line, which the join and split at u'\n' below rely
        // on.
        lines.append(u'[' + IniText::EscapeLineBreaks(mSections->Name(i)) + u']');
        const auto section = mSections->Value(i).objectAs<ListedValues>();
        if (!section) continue;
        for (qint64 j = 0; j <= section->Last(); ++j) {
            lines.append(IniText::EscapeLineBreaks(section->Name(j)) + u'=' +
                         IniText::EscapeLineBreaks(section->Value(j).toText()));
            ++count;
        }
    }
    Stream = WindowsANSI ? ReportDecode::List_Encode(lines) : ArrayString_Text(ReportStrings::ToWindowsAnsi(lines.join(u'\n')).split(u'\n'));
    IsModified = false;
    return count;
}
