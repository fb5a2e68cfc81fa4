/*
 * Turns RTF source into a readable listing with a line for each token, and writes that listing and
 * single command lines to log files. commandLines drives the lexer and builds the listing in
 * memory; writeCommandLog replaces its file with the result, while appendMissingCommand adds to
 * another file. logFolder answers with an empty text when it has no folder to offer, and both
 * writers return false for that, so its result can be passed on unchecked.
 */
#include "rtf/RTFCommandLog.h"

#include "rtf/RTFLexer.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace RTFCommandLog {

// Each entry keeps its leading backslash and carries no numeric parameter, so a word must have the
// same form to be found. The list is built anew at each call; a caller with many lookups should
// keep it.
QStringList knownCommands() {
    // clang-format off
    static const char* const kWords[] = {
        "\\rtf", "\\adeff", "\\adeflang", "\\aenddoc", "\\ab", "\\ai", "\\aspalpha", "\\aspnum",
        "\\adjustright", "\\af", "\\afs", "\\alang", "\\additive", "\\author", "\\bliptag",
        "\\blipupi", "\\box", "\\brdrsh", "\\brdrart", "\\brdrw", "\\brsp", "\\brdrcf",
        "\\brdrframe", "\\brdrbtw", "\\brdrnone", "\\brdrbar", "\\brdrt", "\\brdrs", "\\brdrl",
        "\\brdrb", "\\brdrr", "\\charrsid", "\\cocoartf", "\\cocoasubrtf", "\\cgrid", "\\creatim",
        "\\cs", "\\deff", "\\deflang", "\\deflangfe", "\\deftab", "\\donotembedsysfont",
        "\\donotembedlingdata", "\\dghspace", "\\dgvspace", "\\dghorigin", "\\dgvorigin",
        "\\dghshow", "\\dgvshow", "\\dy", "\\dbch", "\\expnd", "\\expndtw", "\\edmins", "\\fbidi",
        "\\froman", "\\fcharset", "\\fprq", "\\ftnbj", "\\fet", "\\faauto", "\\fcs", "\\fonttbl",
        "\\fswiss", "\\fmodern", "\\flomajor", "\\fdbmajor", "\\fhimajor", "\\flominor",
        "\\fdbminor", "\\fhiminor", "\\fbimajor", "\\fbiminor", "\\fnil", "\\fldedit", "\\fldinst",
        "\\fldrslt", "\\field", "\\f", "\\grfdocevents", "\\gutter", "\\horzdoc", "\\hr", "\\hich",
        "\\ignoremixedcontent", "\\ilfomacatclnup", "\\insrsid", "\\itap", "\\jcompress",
        "\\kerning", "\\keepn", "\\lang", "\\langfe", "\\langnp", "\\langfenp", "\\ltrsect",
        "\\ltrpar", "\\linex", "\\lin", "\\ltrch", "\\loch", "\\min", "\\mo", "\\noqfpromote",
        "\\nowidctlpar", "\\nofpages", "\\nofwords", "\\nofchars", "\\nofcharsws",
        "\\outlinelevel", "\\outl", "\\operator", "\\pararsid", "\\pardeftab", "\\pardirnatural",
        "\\picscalex", "\\picscaley", "\\piccropl", "\\piccropr", "\\piccropt", "\\piccropb",
        "\\pict", "\\relyonvml", "\\rsidroot", "\\rtlch", "\\rin", "\\revtim", "\\rtlgutter",
        "\\saveinvalidxml", "\\showplaceholdtext", "\\stshfdbch", "\\stshfloch", "\\stshfhich",
        "\\stshfbi", "\\showxmlerrors", "\\sectd", "\\sectdefaultcl", "\\sftnbj", "\\snext",
        "\\sqformat", "\\spriority", "\\sbasedon", "\\slink", "\\strokewidth", "\\strokec",
        "\\slocked", "\\ssemihidden", "\\sunhideused", "\\themelang", "\\themelangfe",
        "\\themelangcs", "\\trackmoves", "\\trackformatting", "\\ts", "\\tsrowd", "\\trfts",
        "\\trpaddl", "\\trpaddr", "\\trpaddfl", "\\trpaddft", "\\trpaddfb", "\\trpaddfr",
        "\\trcbpat", "\\trcfpat", "\\tblind", "\\tblindtype", "\\tscellwidthfts", "\\tsvertalt",
        "\\tsbrdrt", "\\tsbrdrl", "\\tsbrdrb", "\\tsbrdrr", "\\tsbrdrdgl", "\\tsbrdrdgr",
        "\\tsbrdrh", "\\tsbrdrv", "\\up", "\\upr", "\\ulc", "\\validatexml", "\\vertdoc",
        "\\viewkind", "\\viewscale", "\\version", "\\vern", "\\widowctr", "\\widctlpar",
        "\\widowctrl", "\\wrapdefault", "\\yr",
    };
    // clang-format on
    QStringList list;
    for (const char* word : kWords) list << QString::fromLatin1(word);
    return list;
}

QString logFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // An empty base would make QDir use the current directory, and the logs would land there.
    if (data.isEmpty()) return QString();
    const QString folder = QDir(data).filePath(QStringLiteral("Tabloria/Logs"));
    // mkpath creates missing parent folders too and succeeds when the folder already exists.
    return QDir().mkpath(folder) ? folder : QString();
}

// Append mode keeps the earlier lines and creates the file when there is none. The folder itself
// must exist, or the open fails and the result is false.
bool appendMissingCommand(const QString& folder, const QString& line) {
    if (folder.isEmpty()) return false;
    QFile file(QDir(folder).filePath(QStringLiteral("RTF Missing Commands.txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return false;
    // write returns -1 on an error, so 0 or more means the line was taken.
    return file.write((line + u'\n').toUtf8()) >= 0;
}

// The listing follows token order. Nested groups "{{}}" give Begin 1, Begin 2, End 2, End 1: the
// level goes up before an opening line is written and down after a closing one, so both lines of a
// group show the same number.
QStringList commandLines(const QByteArray& rtf) {
    RTFLexer lexer(rtf);
    RTFLexer::Token token;
    QStringList lines;
    qint64 level = 0;
    while (lexer.NextToken(token)) {
        switch (token.kind) {
            case RTFLexer::ControlWord:
                lines << QStringLiteral("ControlWord: ") + lexer.GetText(token.name) + QStringLiteral(": ") +
                             lexer.GetText(token.value);
                break;
            case RTFLexer::ControlSymbol:
                lines << QStringLiteral("ControlSymbol: ") + lexer.GetText(token.name);
                break;
            case RTFLexer::GroupOpen:
                ++level;
                lines << QStringLiteral("Group Begin: Level ") + QString::number(level);
                break;
            case RTFLexer::GroupClose:
                lines << QStringLiteral("Group End:  Level ") + QString::number(level);
                // Nothing stops the level at 0: a close token without an open one would take it
                // below, and later groups would count from there.
                --level;
                break;
            case RTFLexer::HexCharacter:
                lines << QStringLiteral("HexValue: ") + lexer.GetText(token.value);
                break;
            case RTFLexer::Text:
                lines << QStringLiteral("Text: ") + lexer.GetText(token.value) + u' ';
                break;
            case RTFLexer::Error:
                // An error token becomes a line like the others; the loop ends only when NextToken
                // returns false.
                lines << QStringLiteral("Error: ") + lexer.GetText(token.name);
                break;
            // Token kinds without a case above leave no line in the listing.
            default: break;
        }
    }
    return lines;
}

bool writeCommandLog(const QString& folder, const QByteArray& rtf) {
    if (folder.isEmpty()) return false;
    // QSaveFile writes to a temporary file and puts it in place of the old log only at commit, so
    // a failure midway leaves the previous log whole.
    QSaveFile file(QDir(folder).filePath(QStringLiteral("RTF Command Log.txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    // The results of the single writes need no check here: QSaveFile remembers a failed write, and
    // commit then returns false.
    for (const QString& line : commandLines(rtf)) file.write((line + u'\n').toUtf8());
    return file.commit();
}

}  // namespace RTFCommandLog
