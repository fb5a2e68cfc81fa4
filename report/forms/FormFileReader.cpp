/*
 * Turns a form, held as named records of keys, into calls on a set of element builders. A load
 * fills the store, scans the record names for the highest page and element numbers, and swaps in
 * an empty store when a limit is exceeded. Build_Init has to run before the pages, because it
 * fills the section list and picture folder that the elements depend on; PageWanted and
 * BuildElements then follow for a page. ElementToReport picks a builder by the element's kind, and
 * that builder reads its record through RecordKeys and hands a lambda to bind, which runs it once
 * or once per data row.
 */
#include "report/forms/FormFileReader.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <array>

#include "report/elements/ReportFont.h"
#include "report/elements/ReportElementKind.h"
#include "report/elements/ReportUnits.h"
#include "report/forms/FormReportData.h"
#include "report/settings/ListedValues.h"
#include "report/settings/NamedValues.h"
#include "report/settings/IniSettingsStore.h"
#include "report/settings/TextSettingsStore.h"
#include "report/util/ReportRun.h"
#include "report/util/ReportConvert.h"
#include "report/util/ReportPaths.h"
#include "report/util/ReportMath.h"
#include "report/util/ReportStrings.h"

namespace {

QString unquoted(const QString& text) { return ReportStrings::ReadQuotedString(text, QStringLiteral("\"")); }

// The number at the start of a record name after "pg": "pg12.3" gives 12 and the rest.
bool pageOfRecord(const QString& record, qint64& page, QString& rest) {
    if (!record.startsWith(QLatin1String("pg"), Qt::CaseInsensitive)) return false;
    qsizetype i = 2;
    while (i < record.size() && record.at(i).isDigit()) ++i;
    // At least one digit is needed, and more than nine are refused, so the page number stays at or
    // below 999999999 and the conversion below cannot overflow.
    if (i == 2 || i - 2 > 9) return false;
    page = record.mid(2, i - 2).toLongLong();
    rest = record.mid(i);
    return true;
}

}  // namespace

// The keys of one element record, read straight from the record's list: one lookup of the
// record, none of the store's name parsing, and no defaults recorded in the store.
class FormFileReader::RecordKeys {
public:
    // A record that is not there leaves the list null; find then answers null for every key, and
    // the readers below fall back to their defaults.
    RecordKeys(SettingsStore& store, const QString& record) : mList(store.Section_Find(record)) {}

    // The first item of the name, letter case ignored (the writer's keys are lower case, so
    // the exact comparison decides almost always); null when there is none.
    const NamedValues::Entry* find(const char* key) const {
        if (!mList) return nullptr;
        const QLatin1String wanted(key);
        for (const NamedValues::Entry& entry : mList->entries()) {
            // Comparing the lengths first rules out most entries cheaply. Since the first match
            // wins, a key that stands twice in a record counts with its earlier value.
            if (entry.name.size() == wanted.size() &&
                (entry.name == wanted || entry.name.compare(wanted, Qt::CaseInsensitive) == 0)) {
                // The pointer leads into the list itself, so it holds only while the list is alive
                // and unchanged; callers here use it at once.
                return &entry;
            }
        }
        return nullptr;
    }
    QString AsString(const char* key, const QString& defaultValue) const {
        const NamedValues::Entry* entry = find(key);
        return entry ? entry->value.toText() : defaultValue;
    }
    // The default made into a text only when the key is missing: most keys are there.
    QString AsString(const char* key, const char* defaultValue) const {
        const NamedValues::Entry* entry = find(key);
        // The default stands in for a missing key only. A key that is present with an empty value
        // gives the empty text, which callers such as readFontKeys test for themselves.
        return entry ? entry->value.toText() : QString::fromLatin1(defaultValue);
    }
    QString AsText(const char* key, const char* defaultValue) const {
        // A line break sits in a stored value as the characters %0D%0A and becomes the report's
        // own line ending here. Use this for texts that may run over several lines, and AsString
        // for the rest.
        return AsString(key, defaultValue).replace(QLatin1String("%0D%0A"), ReportEndOfLine());
    }
    double AsDouble(const char* key, const char* defaultValue) const {
        return ReportConvert::AlphaToFloat(AsString(key, defaultValue));
    }
    // Several numbers of the record at once, each under its key with its default, in the
    // order given.
    struct NumberKey {
        const char* key;
        const char* defaultValue;
    };
    // N comes from the braced list at the call, so a caller can unpack the result into exactly as
    // many names. The values come back by position: reordering the keys without the names swaps
    // numbers silently.
    template <std::size_t N>
    std::array<double, N> AsDoubles(const NumberKey (&keys)[N]) const {
        std::array<double, N> numbers{};
        for (std::size_t i = 0; i < N; ++i) numbers[i] = AsDouble(keys[i].key, keys[i].defaultValue);
        return numbers;
    }
    qint64 AsInteger(const char* key, const char* defaultValue) const {
        return ReportConvert::AlphaToInt(AsString(key, defaultValue));
    }
    bool AsBoolean(const char* key, const char* defaultValue) const {
        return ReportConvert::AlphaToBoolean(AsString(key, defaultValue));
    }
    Color AsColor(const char* key, const char* defaultValue) const {
        return ReportConvert::AlphaToColor(AsString(key, defaultValue));
    }

private:
    // Held by shared pointer, so the entries that find points into live at least as long as this
    // object.
    std::shared_ptr<ListedValues> mList;
};

namespace {

// The placeholder picture's size in millimetres, its pixels taken as printing pixels and
// rounded to six decimals, as a form file stores the size of an element that shows it.
QSizeF placeholderMM() {
    const ReportPictureRef placeholder = ReportPictures::builtIn(ReportPictures::BuiltIn::Placeholder);
    // Without a placeholder the size is one no picture can have, so the comparison in Build_Image
    // does not take a real stored size for it.
    if (!placeholder) return QSizeF(-1, -1);
    // The rounding matters because Build_Image compares these numbers with the stored ones by ==;
    // an unrounded width would differ in its later decimals and never match.
    return QSizeF(ReportMath::RoundToSteps(ReportUnits::PixelToMM(placeholder->image.width()), 6, false),
                  ReportMath::RoundToSteps(ReportUnits::PixelToMM(placeholder->image.height()), 6, false));
}

// Callers unpack this by position with a structured binding, so the order of the fields is part of
// its contract.
struct FormBoxKeys {
    double width;
    double height;
    Color border;
    double borderThickness;
};

// The size and border of a check box, rectangle or oval record.
FormBoxKeys readBox(const FormFileReader::RecordKeys& k) {
    return {k.AsDouble("width_mm", "0"), k.AsDouble("height_mm", "0"), k.AsColor("bordercolor", "000000"),
            k.AsDouble("borderthickness_px", "1")};
}

// A simple font from the font keys of a record.
void readFontKeys(const FormFileReader::RecordKeys& k, ReportFont& font, bool withSize) {
    const QString name = k.AsString("font", "");
    // A missing or empty name keeps the font's own default name, whereas colour and styles are
    // overwritten in either case.
    if (!name.isEmpty()) font.FontName = name;
    font.FontColor = k.AsColor("fontcolor", "000000");
    font.Bold = k.AsBoolean("fontbold", "0");
    font.Italic = k.AsBoolean("fontitalic", "0");
    font.Underline = k.AsBoolean("fontunderline", "0");
    if (withSize) font.FontSize = k.AsInteger("fontsize", "10");
}

}  // namespace

FormFileReader::FormFileReader() = default;
// Defined here, not in the header, because the header only forward-declares SettingsStore and the
// unique_ptr needs the complete type to delete it.
FormFileReader::~FormFileReader() = default;

bool FormFileReader::LoadFile(const QString& path) {
    const QFileInfo info(path);
    auto store = std::make_unique<IniSettingsStore>();
    // The encoding and the file have to be set before Init.
    store->WindowsANSI = true;
    store->SetFile(FolderItem::fromNative(info.absoluteFilePath()));
    store->Init();
    mSettings = std::move(store);
    mIniFile = info.absoluteFilePath();
    // The scan comes before the limit check, which works on the highest numbers it finds. Both run
    // on each load, so nothing from an earlier form survives in them.
    scanRecords();
    refuseOverLimits();
    // The store is in place even when this answers false, so the other methods can still be
    // called. loadError is asked last, after refuseOverLimits has had the chance to set a refusal.
    return info.isFile() && info.isReadable() && loadError().isEmpty();
}

QString FormFileReader::loadError() const {
    // The refusal goes first: by then the store that was read has been replaced by an empty one,
    // which knows nothing of the reason.
    if (!mRefusal.isEmpty()) return mRefusal;
    return mSettings ? mSettings->LoadError() : QString();
}

void FormFileReader::LoadText(const QString& text) {
    auto store = std::make_unique<TextSettingsStore>();
    store->Stream = text;
    store->Init();
    mSettings = std::move(store);
    // With no file path, Build_Init leaves the picture folder alone, so a form loaded from text
    // uses the one given through setPictFolder.
    mIniFile.clear();
    scanRecords();
    refuseOverLimits();
}

void FormFileReader::refuseOverLimits() {
    // Assigned on each load, so a form within the limits also clears the refusal of the one
    // before.
    mRefusal = limitExceeded();
    if (mRefusal.isEmpty()) return;
    // An empty store in its place: nothing of the form is built, and nothing is written.
    auto empty = std::make_unique<TextSettingsStore>();
    empty->Init();
    mSettings = std::move(empty);
    // Scanned again so that the highest numbers match the empty store; PageCount then gives 0
    // instead of answering for the refused form.
    scanRecords();
}

QString FormFileReader::limitExceeded() const {
    if (!mSettings) return QString();
    // Read without the store's lookups, which would record what they do not find.
    const qint64 asked = RecordKeys(*mSettings, QStringLiteral("report")).AsInteger("pagecount", "0");
    // Takes the smaller of what the form claims and the highest page record. A "pagecount" of
    // 2000000000 with pg3 as the last record gives 3 and passes; 20000 with a record pg20000 gives
    // 20000 and is refused.
    const qint64 pages = std::min(asked, mLastPageRecord);
    if (pages > kMaxPages)
        return QStringLiteral("The form has %1 pages; a form can have at most %2.").arg(pages).arg(kMaxPages);
    for (const auto& [page, present] : mLastElementRecord) {
        // Pages beyond the page count are not built, so their size does not matter. A page whose
        // highest element position is within the limit cannot exceed it, which spares the lookup
        // of its list record.
        if (page > pages || present <= kMaxElements) continue;
        const QString list = QStringLiteral("pg%1.elements").arg(page);
        // With 120000 as the highest position, a "count" of 150000 gives 120000 and refuses the
        // form, while a "count" of 50 gives 50 and lets it through.
        const qint64 elements = std::min(RecordKeys(*mSettings, list).AsInteger("count", "0"), present);
        if (elements > kMaxElements)
            return QStringLiteral("Page %1 of the form has %2 elements; a page can have at most %3.")
                .arg(page)
                .arg(elements)
                .arg(kMaxElements);
    }
    return QString();
}

// Keeps the highest numbers rather than how many records there are, because numbering may have
// gaps: elements 1, 2 and 7 give 7, and the loop in BuildElements has to reach 7.
void FormFileReader::scanRecords() {
    mLastPageRecord = 0;
    mLastElementRecord.clear();
    if (!mSettings) return;
    for (qint64 i = 0; i < mSettings->Section_Count(); ++i) {
        qint64 page = 0;
        QString rest;
        if (!pageOfRecord(mSettings->Section_Name(i), page, rest)) continue;
        if (rest.isEmpty()) {
            mLastPageRecord = std::max(mLastPageRecord, page);
        } else if (rest.startsWith(u'.')) {
            bool ok = false;
            // For "pg2.15" the part after the dot is 15. For "pg2.elements" it is no number, so ok
            // is false and the list record is not counted as an element.
            const qint64 k = rest.mid(1).section(u'.', 0, 0).toLongLong(&ok);
            if (ok && k > 0) mLastElementRecord[page] = std::max(mLastElementRecord[page], k);
        }
    }
}

// Used for flags whose text the report may want to work out, such as visibility, "value" or
// "editable". Flags read with RecordKeys::AsBoolean, such as "fontbold" or "fill", bypass the
// hook.
bool FormFileReader::asBoolean(const QString& text) const {
    return ValueAsBoolean ? ValueAsBoolean(text) : ReportConvert::AlphaToBoolean(text);
}

QString FormFileReader::resolve(const QString& text) const { return OnGetValue ? OnGetValue(text) : text; }

qint64 FormFileReader::PageCount() const {
    if (!mSettings) return 0;
    // The store's own lookups take one text of the form record=key=default; here the key
    // "pagecount" of the record "report", with 0 when it is missing.
    const qint64 count = mSettings->AsInteger(QStringLiteral("report=pagecount=0"));
    // A negative count gives 0, and a count above the highest page record is cut to it. The upper
    // bound is never below 0, as std::clamp requires. Pages missing in between are still counted;
    // PageWanted turns them down.
    return std::clamp<qint64>(count, 0, std::min(mLastPageRecord, kMaxPages));
}

void FormFileReader::Build_Init(FormReportData& report) {
    if (!mSettings) return;
    SettingsStore& s = *mSettings;
    // Taken once from the report run, so a missing expiry date and a missing modification time
    // both fall back to the same moment.
    const QString now = ReportConvert::DateTimeToAlpha(ReportDate::fromDateTime(ReportRun::instance().now()));
    report.Name = s.AsString(QStringLiteral("report=name="));
    report.Title = s.AsString(QStringLiteral("report=title="));
    report.Topic = s.AsString(QStringLiteral("report=topic="));
    report.Description = s.AsText(QStringLiteral("report=description="));
    report.Hint = s.AsText(QStringLiteral("report=hint="));
    report.Author = s.AsString(QStringLiteral("report=author="));
    report.Copyright = s.AsString(QStringLiteral("report=copyright="));
    report.Edition = s.AsString(QStringLiteral("report=edition="));
    report.Datasource = s.AsString(QStringLiteral("report=datasource="));
    report.Dataselection = s.AsInteger(QStringLiteral("report=dataselection=0"));
    report.Expirydate = s.AsDateTime(QStringLiteral("report=expirydate=") + now);
    report.Mod_Timestamp = s.AsDateTime(QStringLiteral("report=mod_timestamp=") + now);
    report.Designer_Version = s.AsString(QStringLiteral("report=version=2010.1"));
    // The default in the lookup covers a missing key; this covers a key that is there but empty.
    if (report.Designer_Version.isEmpty()) report.Designer_Version = QStringLiteral("2010.1");
    // a form file's word: the designer its header names
    report.Designer_App = s.AsString(QStringLiteral("report=app=Dervant Formular-Designer"));
    report.Appversion = s.AsString(QStringLiteral("report=appversion="));
    report.PWD = ReportConvert::HexStringToBinary(s.AsString(QStringLiteral("report=apptype=")));
    report.BrightNess = s.AsInteger(QStringLiteral("report=brightness=100"));
    report.PictureInFolder = s.AsBoolean(QStringLiteral("report=pict2folder=1"));

    // Needs PictureInFolder, read just above. For /forms/invoice.v2.dvf the folder is /forms, or
    // /forms/invoice.v2 followed by a blank and the report's folder word, since completeBaseName
    // drops only the last suffix.
    if (!mIniFile.isEmpty()) {
        const QFileInfo file(mIniFile);
        mPictFolder = file.absolutePath();
        if (report.PictureInFolder) {
            mPictFolder = file.absolutePath() + u'/' + file.completeBaseName() + u' ' + report.PictureFolder_Extension;
        }
    }

    if (s.Section_Exists(QStringLiteral("section"))) {
        // Bounded by the section records present: a missing record gives a section of
        // defaults, but no more than one past the records there are.
        const qint64 count = std::min(s.AsInteger(QStringLiteral("section=count=0")), s.Section_Count());
        // With no section to read, the report's List_Section keeps what it had; it is not replaced
        // by an empty list.
        if (count >= 1) {
            auto list = std::make_shared<NamedValues>();
            for (qint64 n = 1; n <= count; ++n) {
                const QString r = QStringLiteral("section") + QString::number(n);
                auto values = std::make_shared<NamedValues>();
                // The names used in these entries are the ones bind looks up again, so a change to
                // one has to be made in both places.
                values->Append(QStringLiteral("datasource"), s.AsText(r + QStringLiteral("=datasource=")), false);
                values->Append(QStringLiteral("condition"), s.AsText(r + QStringLiteral("=condition=")), false);
                values->Append(QStringLiteral("repetitions"), s.AsInteger(r + QStringLiteral("=repetitions=99")), false);
                values->Append(QStringLiteral("verticalshift"), s.AsInteger(r + QStringLiteral("=verticalshift=5")), false);
                values->Append(QStringLiteral("newcolumn"), s.AsBoolean(r + QStringLiteral("=newcolumn=0")), false);
                values->Append(QStringLiteral("newcolumnafter"), s.AsInteger(r + QStringLiteral("=newcolumnafter=20")), false);
                values->Append(QStringLiteral("newcolumnhorizontalshift"),
                               s.AsInteger(r + QStringLiteral("=newcolumnhorizontalshift=100")), false);
                // Filed under the section's name, because an element record refers to its section
                // by name and not by number. The values are stored as a ReportObject, and bind
                // gets them back with objectAs.
                list->Append(s.AsText(r + QStringLiteral("=name=")),
                             ReportValue(std::static_pointer_cast<ReportObject>(values)), false);
            }
            report.List_Section = list;
        }
    }
    // Lets the next PageWanted for page 1 take the page setup again, so a further build with this
    // reader starts afresh.
    mPageInited = false;
}

bool FormFileReader::PageWanted(FormReportData& report, qint64 pageNumber) {
    if (!mSettings) return false;
    SettingsStore& s = *mSettings;
    const QString pg = QStringLiteral("pg") + QString::number(pageNumber);
    if (!s.Section_Exists(pg)) return false;
    // Runs before "visible" is looked at, so a hidden page 1 still sets orientation, paper and
    // borders. The flag keeps a second request for page 1 from overwriting what the report may
    // have changed since.
    if (pageNumber == 1 && !mPageInited) {
        report.PageOrientation = s.AsInteger(pg + QStringLiteral("=pageorientation=2"));
        report.PaperFormat = s.AsInteger(pg + QStringLiteral("=pageformat=4"));
        report.LeftBorder_MM = s.AsDouble(pg + QStringLiteral("=leftborder_mm=0"));
        report.RightBorder_MM = s.AsDouble(pg + QStringLiteral("=rightborder_mm=0"));
        report.TopBorder_MM = s.AsDouble(pg + QStringLiteral("=topborder_mm=0"));
        report.BottomBorder_MM = s.AsDouble(pg + QStringLiteral("=bottomborder_mm=0"));
        mPageInited = true;
        mSetupTaken = true;
    }
    // Goes through the hook, so the answer can differ from one call to the next for the same page.
    return asBoolean(s.AsString(pg + QStringLiteral("=visible=1")));
}

void FormFileReader::BuildElements(const FormReportData& report, qint64 pageNumber) {
    if (!mSettings || !Builders) return;
    SettingsStore& s = *mSettings;
    const QString pg = QStringLiteral("pg") + QString::number(pageNumber);
    const QString list = pg + QStringLiteral(".elements");
    if (!s.Section_Exists(list)) return;
    // Uses find, because operator[] would add an entry for a page that has no elements.
    const auto last = mLastElementRecord.find(pageNumber);
    const qint64 present = last == mLastElementRecord.end() ? 0 : last->second;
    // A "count" of 500 with 12 as the highest position tries 12 positions, and a negative one
    // tries none. Gaps in the numbering cost one lookup each and are skipped in ElementToReport.
    const qint64 count = std::clamp<qint64>(RecordKeys(s, list).AsInteger("count", "0"), 0,
                                            std::min(present, kMaxElements));
    for (qint64 k = 1; k <= count; ++k) ElementToReport(report, pg, QString::number(k));
}

void FormFileReader::ElementToReport(const FormReportData& report, const QString& pageRecord, const QString& position) {
    if (!mSettings || !Builders || pageRecord.isEmpty() || position.isEmpty()) return;
    const RecordKeys list(*mSettings, pageRecord + QStringLiteral(".elements"));
    // The list record maps a position to its kind, with the position as the key. The temporary
    // Latin-1 array lives until the end of this statement, long enough for the lookup.
    const QString entry = list.AsString(position.toLatin1().constData(), "");
    const QString record = pageRecord + u'.' + position;
    if (!mSettings->Section_Exists(record)) return;
    // The kind in the list record wins; only when it is missing or empty does the element's own
    // key "element" decide.
    const QString kind = entry.isEmpty() ? RecordKeys(*mSettings, record).AsString("element", "") : entry;
    switch (elementKindOf(kind, Qt::CaseInsensitive)) {
    case ElementKind::Checkbox: Build_CheckBox(report, record); break;
    case ElementKind::Image: Build_Image(report, record); break;
    case ElementKind::Line: Build_Line(report, record); break;
    case ElementKind::Rectangle: Build_Rectangle(report, record); break;
    case ElementKind::Text: Build_Text(report, record); break;
    case ElementKind::Oval: Build_Oval(report, record); break;
    // Written by the form writer but not read back (see the header); an unknown word builds nothing.
    case ElementKind::Group:
    case ElementKind::Chart:
    case ElementKind::Triangle:
    case ElementKind::Rtf:
    case ElementKind::Chart_Horizontal:
    case ElementKind::None: break;
    }
}

// ---- the common prologue and the section binding --------------------------------------------

FormFileReader::CommonKeys FormFileReader::readCommon(const RecordKeys& k, const QString& r) const {
    CommonKeys c;
    c.left = k.AsDouble("left_mm", "0");
    c.top = k.AsDouble("top_mm", "0");
    c.visiblePreview = asBoolean(k.AsString("visible_preview", "1"));
    c.visiblePrinting = asBoolean(k.AsString("visible_printing", "1"));
    // The fallback is the record name, for example "pg1.3", which no element in another record
    // shares by default.
    c.name = k.AsString("name", r);
    // Has to come after both flags are read: an element with visible_preview=1 and
    // visible_printing=0 is then hidden in the preview too.
    if (PreviewShowsOnlyPrinted) c.visiblePreview = c.visiblePrinting;
    return c;
}

// Calls add before it returns and does not keep it, so the builders' lambdas can capture their
// locals by reference.
void FormFileReader::bind(const FormReportData& report, const RecordKeys& k, const QString& name, double left, double top,
                          const std::function<void(const QString&, double, double, bool)>& add) {
    const QString section = k.AsString("section", "");
    if (section.isEmpty()) {
        add(name, left, top, false);
        return;
    }
    // An element that names a section is not drawn at all when the section list, the section or
    // the data hook is missing; it does not fall back to a single copy.
    if (!report.List_Section) return;
    const auto values = report.List_Section->ValueOfName(section).objectAs<NamedValues>();
    if (!values) return;
    QString source = values->ValueOfName(QStringLiteral("datasource")).toText();
    if (source.isEmpty()) source = QStringLiteral("wiederholungen");
    const QString condition = values->ValueOfName(QStringLiteral("condition")).toText();
    const qint64 limit = values->ValueOfName(QStringLiteral("repetitions")).toInteger();
    const qint64 columnLength = values->ValueOfName(QStringLiteral("newcolumnafter")).toInteger();
    const double rowStep = values->ValueOfName(QStringLiteral("verticalshift")).toDouble();
    const double columnStep = values->ValueOfName(QStringLiteral("newcolumnhorizontalshift")).toDouble();
    const bool columns = values->ValueOfName(QStringLiteral("newcolumn")).toBoolean();
    if (!OnSection_LoadDataSet) return;
    const std::vector<ReportValue> rows = OnSection_LoadDataSet(source, limit);
    QString current = name;
    double x = left;
    double y = top;
    qint64 c = 0;
    for (qint64 j = 0; j < qint64(rows.size()); ++j) {
        // The row is made current before the condition is tested and before add runs, because the
        // hooks asked in both read their values from the current row. A skipped row leaves the
        // position untouched, so no gap appears.
        if (OnSection_SelectRow && !OnSection_SelectRow(source, rows[size_t(j)])) continue;
        if (!condition.isEmpty()) {
            // Both ways deliver a text, so that the one conversion below decides. An empty
            // condition lets each row through.
            const QString answer = OnGetValueAsBoolean ? OnGetValueAsBoolean(condition)
                                                       : ReportConvert::BooleanToAlpha(asBoolean(condition));
            if (!ReportConvert::AlphaToBoolean(answer)) continue;
        }
        add(current, x, y, true);
        // Names the next copy after the index of the row just added. With rows 0, 2 and 3 added
        // and row 1 skipped, the copies are "x", "x.1" and "x.3". As the index only grows, no name
        // comes twice.
        current = name + u'.' + ReportConvert::IntToAlpha(j + 1);
        // Counts added copies, from 0. With newcolumnafter=2, verticalshift=5 and
        // newcolumnhorizontalshift=100, an element at left 0, top 10 lands at (0,10), (0,15),
        // (100,10), (100,15). A column length of 0 never matches, so the copies run on down one
        // column.
        if (columns && c == columnLength - 1) {
            y = top;
            x += columnStep;
            c = 0;
        } else {
            y += rowStep;
            ++c;
        }
        if (limit > 0 && j == limit - 1) return;
    }
}

// ---- the builders ------------------------------------------------------------------------------

void FormFileReader::Build_CheckBox(const FormReportData& report, const QString& r) {
    // The store can be used unchecked here and in the other builders: they are reached through
    // ElementToReport, which has tested both the store and Builders.
    const RecordKeys k(*mSettings, r);
    const CommonKeys c = readCommon(k, r);
    const auto [width, height, border, borderThickness] = readBox(k);
    const Color check = k.AsColor("checklinecolor", "000000");
    const double checkThickness = k.AsDouble("checklinethickness_px", "1");
    // Worked out once here for the single box; the repeated ones ask again inside the lambda, when
    // their row is current.
    const bool value = asBoolean(k.AsString("value", "1"));
    const bool editable = asBoolean(k.AsString("editable", "0"));
    const QString group = k.AsString("checkgroup", "");
    bind(report, k, c.name, c.left, c.top, [&](const QString& name, double x, double y, bool repeated) {
        // A repeated box ticks by its own row and is never editable.
        const bool ticked = repeated ? asBoolean(k.AsString("value", "1")) : value;
        Builders->Form_AddCheckbox(name, c.visiblePrinting, c.visiblePreview, x, y, width, height, border,
                                   borderThickness, check, checkThickness, ticked, repeated ? false : editable, group);
    });
}

void FormFileReader::Build_Rectangle(const FormReportData& report, const QString& r) {
    const RecordKeys k(*mSettings, r);
    const CommonKeys c = readCommon(k, r);
    const auto [width, height, border, borderThickness] = readBox(k);
    const Color fillColor = k.AsColor("fillcolor", "000000");
    const bool fill = k.AsBoolean("fill", "0");
    const double radius = k.AsDouble("cornerradius_mm", "0");
    // The quotes come off the stored text before it is resolved, so unquoting never touches what a
    // field reference brings in. The raw text is kept so that each copy can resolve it anew for
    // its row.
    const QString rawText = unquoted(k.AsText("text", ""));
    const QString text = resolve(rawText);
    const QString align = k.AsString("textalign", "center");
    const double margin = k.AsDouble("textmargin_mm", "0");
    const double marginTop = k.AsDouble("textmargintop_mm", "0");
    ReportFont font;
    if (!text.isEmpty()) readFontKeys(k, font, true);
    bind(report, k, c.name, c.left, c.top, [&](const QString& name, double x, double y, bool repeated) {
        Builders->Form_AddRectangle(name, c.visiblePrinting, c.visiblePreview, x, y, width, height, radius, border,
                                    borderThickness, fillColor, fill, margin, marginTop);
        const QString shown = repeated ? resolve(rawText) : text;
        // The text call gets only the name, the one the rectangle was just added under, so it has
        // to follow Form_AddRectangle.
        if (!shown.isEmpty()) Builders->Form_AddTextToRectangle(name, shown, font, align);
    });
}

void FormFileReader::Build_Line(const FormReportData& report, const QString& r) {
    const RecordKeys k(*mSettings, r);
    const CommonKeys c = readCommon(k, r);
    // "lenght_mm" is spelt as form files store it.
    const auto [leftEnd, topEnd, length] = k.AsDoubles({{"leftend_mm", "0"}, {"topend_mm", "0"}, {"lenght_mm", "0"}});
    const Color color = k.AsColor("color", "000000");
    const double thickness = k.AsDouble("thickness_px", "1");
    const QString straight = k.AsString("straight", "horizontal");
    const qint64 style = k.AsInteger("style", "1");
    const double dotSpace = k.AsDouble("dotspace_mm", "0");
    // Copies move their start only; the end point stays where the record puts it.
    bind(report, k, c.name, c.left, c.top, [&](const QString& name, double x, double y, bool) {
        Builders->Form_AddLine(name, c.visiblePrinting, c.visiblePreview, x, y, length, leftEnd, topEnd, color,
                               thickness, straight, style, dotSpace);
    });
}

void FormFileReader::Build_Oval(const FormReportData& report, const QString& r) {
    const RecordKeys k(*mSettings, r);
    const CommonKeys c = readCommon(k, r);
    const auto [width, height, border, borderThickness] = readBox(k);
    const Color fillColor = k.AsColor("fillcolor", "000000");
    // An oval without the key "fill" is filled, unlike a rectangle, whose default is 0.
    const bool fill = k.AsBoolean("fill", "1");
    bind(report, k, c.name, c.left, c.top, [&](const QString& name, double x, double y, bool) {
        Builders->Form_AddOval(name, c.visiblePrinting, c.visiblePreview, x, y, width, height, border,
                               borderThickness, fillColor, fill);
    });
}

void FormFileReader::Build_Image(const FormReportData& report, const QString& r) {
    const RecordKeys k(*mSettings, r);
    const CommonKeys c = readCommon(k, r);
    const QString stored = k.AsString("filepath", "");
    const auto [storedScale, storedBoxWidth, storedBoxHeight, storedWidth, storedHeight] =
        k.AsDoubles({{"scalefactor", "100"}, {"width_mm_scaled", "-1"}, {"height_mm_scaled", "-1"}, {"width_mm", "0"},
                     {"height_mm", "0"}});
    const QString horizontal = k.AsString("horizontal", "left");
    const QString vertical = k.AsString("vertical", "top");
    // The picture resolution: the report's picture hook first, then a symbol as it stands,
    // else the file of that name in the picture folder. The stored name keeps its file name
    // only: a folder part, ".." or an absolute path never leads anywhere else.
    struct Resolved {
        QString path;
        ReportPictureRef picture;
        double scale, boxWidth, boxHeight, left, top;
    };
    const auto resolvePicture = [&](double left, double top) {
        // Starts from the stored values each time, so a scale the hook changes for one row does
        // not carry over to the next.
        Resolved p{stored, nullptr, storedScale, storedBoxWidth, storedBoxHeight, left, top};
        double shiftLeft = 0, shiftTop = 0;
        if (OnGetPicture) p.picture = OnGetPicture(p.path, p.scale, shiftLeft, shiftTop);
        if (p.picture) {
            // Only references beginning with "[logo." take the shifts the hook reports; for other
            // pictures they are dropped, while a changed scale is kept in both cases.
            if (p.path.startsWith(QLatin1String("[logo."), Qt::CaseInsensitive)) {
                p.left += shiftLeft;
                p.top += shiftTop;
                // A logo saved while its element still showed the placeholder has the
                // placeholder's size as its box: the supplied picture keeps its own size.
                if (p.scale != 100 || (storedWidth == p.boxWidth && storedHeight == p.boxHeight &&
                                       storedWidth == placeholderMM().width() &&
                                       storedHeight == placeholderMM().height()))
                    p.boxWidth = p.boxHeight = 0;
            }
            // The picture itself is handed to the builder, so the reference is cleared and must
            // not be read as a file path.
            p.path.clear();
        } else if (!p.path.startsWith(QLatin1String("[symbol."), Qt::CaseInsensitive)) {
            QString folderPart, namePart;
            ReportPaths::File_SplitPathFilename(stored, folderPart, namePart);
            if (namePart == QLatin1String("..") || namePart == QLatin1String(".")) namePart.clear();
            // QDir::filePath returns an absolute path unchanged, which is why it gets the bare
            // name and not the stored path. With no picture folder the path stays empty.
            p.path = mPictFolder.isEmpty() ? QString() : QDir(mPictFolder).filePath(namePart);
            // A picture from a file drops the stored scaled box and goes by its scale factor; a
            // symbol keeps both as stored.
            p.boxWidth = p.boxHeight = 0;
        }
        return p;
    };
    const Resolved once = resolvePicture(c.left, c.top);
    bind(report, k, c.name, once.left, once.top, [&](const QString& name, double x, double y, bool repeated) {
        // A repeated picture asks the hook again with its row selected.
        const Resolved p = repeated ? resolvePicture(x, y) : once;
        Builders->Form_AddPicture(name, c.visiblePrinting, c.visiblePreview, repeated ? p.left : x,
                                  repeated ? p.top : y, p.path, p.picture, p.scale, p.boxWidth, p.boxHeight,
                                  horizontal, vertical);
    });
}

void FormFileReader::Build_Text(const FormReportData& report, const QString& r) {
    const RecordKeys k(*mSettings, r);
    ReportFont font;
    const bool calculated = asBoolean(k.AsString("calculatedfield", "0"));
    const CommonKeys c = readCommon(k, r);
    const double width = k.AsDouble("width_mm", "0");
    const double height = k.AsDouble("height_mm", "0");
    const QString source = unquoted(k.AsText("text", ""));
    const bool cleaning = k.AsBoolean("textcleaning", "0");
    // A lambda, because the text is worked out once for the single element and again for each
    // repeated row, with the hooks answering for the row then current.
    const auto display = [&] {
        // A calculated field goes to the formula hook as it stands, without resolve. Without that
        // hook the formula text itself is shown.
        const QString shown =
            calculated ? (OnSolve_CalcFormula ? OnSolve_CalcFormula(source) : source) : resolve(source);
        if (!cleaning) return shown;
        // The blanks go first, so that in "Berlin, " the comma stands at the very end when the
        // marks are cut.
        return CleaningText ? CleaningText(shown) : ReportStrings::TrimChars(shown.trimmed(), QStringLiteral("-/,;"));
    };
    const QString shown = display();
    const QString align = k.AsString("align", "left");
    const QString verticalAlign = k.AsString("verticalalign", "bottom");
    const bool autoSize = k.AsBoolean("fontautosize", "0");
    // A minimum of 0 tells the builder that the font size is not adjusted; the key "fontsize_min"
    // is looked at only when "fontautosize" is on.
    const qint64 minimum = autoSize ? k.AsInteger("fontsize_min", "6") : 0;
    const bool wrap = k.AsBoolean("wraplines", "0");
    const double lineSpace = k.AsDouble("linespace", "1.15");
    const double angle = k.AsDouble("rotateangle", "0");
    readFontKeys(k, font, true);
    const bool editable = asBoolean(k.AsString("editable", "0"));
    // Resolved once, outside the lambda, so all copies of a repeated text share the same list,
    // unlike their shown text.
    const QString materials = resolve(unquoted(k.AsText("textmaterials", "")));
    const bool freeInputs = asBoolean(k.AsString("freeinputs", "1"));
    const QString description = unquoted(k.AsText("inputdescription", ""));
    bind(report, k, c.name, c.left, c.top, [&](const QString& name, double x, double y, bool repeated) {
        // A repeated text shows its own row and is never editable.
        Builders->Form_AddText(name, c.visiblePrinting, c.visiblePreview, x, y, width, height,
                               repeated ? display() : shown, font, align, lineSpace, wrap, angle, verticalAlign,
                               repeated ? false : editable, materials, freeInputs, description, calculated, source,
                               minimum, cleaning);
    });
}
