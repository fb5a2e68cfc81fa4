/*
 * Keeps settings as sections of named text items and converts them to and from booleans, colours,
 * dates, numbers, RTF, text and window positions. eoSections holds a CListedValues for each
 * section, and item tags tell how a value arrived: 0 unmarked, 1 added, 2 changed, 3 a default
 * recorded by a read. Reads end in AsString_ByNames, which tries memory, then Item_Load, then the
 * default. Writes end in Item_Add, which hands marked changes to Item_Save. Init runs the loader
 * once, before sections are looked up, and the hooks in this class store nothing.
 */
#include "report/settings/CSettings.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include "platform/Text.h"
#include "report/util/ReportRun.h"
#include "report/util/ReportValue.h"
#include "report/util/modConvert.h"
#include "report/util/modDecode.h"
#include "report/util/modExtends.h"

namespace {

// WindowPos_Save stores no window with a side below this, and WindowPos_Read raises smaller stored
// sides to it.
constexpr int kSmallestWindowSide = 100;

// Item_Add appends such an item each time instead of looking for an earlier one, so a section can
// hold several.
bool isSeparatorItem(const QString& key, const QString& value) { return key == u"-" && value.isEmpty(); }

// A window of fixed size has equal minimum and maximum sizes; for it only the position is stored
// and restored.
bool isResizable(const QWidget* w) { return w->minimumSize() != w->maximumSize(); }

// A frame that lies on no screen is moved onto the primary screen.
void keepOnScreen(QWidget* w) {
    const QRect frame(w->pos(), w->size());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(frame)) return;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) w->move(primary->availableGeometry().topLeft());
}

}  // namespace

CSettings::CSettings() : eoSections(std::make_unique<CNamedValues>()) {}

CSettings::~CSettings() = default;

// Splits a name of the form section=key=default. "View=Zoom=Fit" gives "view", "zoom" and "Fit":
// section and key are lowered, the default keeps its case. Only an empty name fails, and then the
// three results are not set.
bool CSettings::Decode(const QString& name, QString& section, QString& key, QString& defaultValue) {
    if (name.isEmpty()) return false;
    QString rest;
    section = modDecode::Decode_TwoFields(name, rest, QStringLiteral("=")).toLower();
    QString tail;
    key = modDecode::Decode_TwoFields(rest, tail, QStringLiteral("=")).toLower();
    defaultValue = tail;
    return true;
}

// No result means that the item is missing, while a stored empty text comes back as an empty
// string. AsString_ByNames needs the difference to decide whether to load.
std::optional<QString> CSettings::storedText(const CListedValues& section, const QString& key) {
    const qint64 p = section.PosOfName(key);
    if (p < 0) return std::nullopt;
    return section.Value(p).toText();
}

// ---- hooks -----------------------------------------------------------------------------

bool CSettings::IsWritable() { return false; }
bool CSettings::Item_Init() { return true; }
// Called when an item is not in memory. The callers look in the section again afterwards, so a
// loader delivers by adding the item there; Item_Add with mark false does so without calling
// Item_Save.
void CSettings::Item_Load(const QString&, const QString&) {}
void CSettings::Item_Save(const QString&, const QString&, const QString&) {}
qint64 CSettings::Item_SaveAll() { return 0; }

// ---- sections --------------------------------------------------------------------------

void CSettings::Init() {
    // Later calls return at once until Clear resets the flag.
    if (ebInitDone) return;
    ebInitDone = true;   // first, so the loader's own accesses do not load again
    Item_Init();
}

// Has to run whenever the set of sections changes. The shared pointer keeps its list alive, so
// Section_Find would otherwise go on returning a section that has been deleted.
void CSettings::forgetLastSection() {
    mLastSection.reset();
    mLastSectionName.clear();
}

// To be called only after Section_Find found nothing: the append is unique, so with the name
// already present the old list would stay and the returned one would belong to no section.
std::shared_ptr<CListedValues> CSettings::Section_Add(const QString& section) {
    forgetLastSection();
    auto list = std::make_shared<CListedValues>();
    eoSections->Append(section, ReportValue(std::static_pointer_cast<ReportObject>(list)), true);
    IsModified = true;
    return list;
}

qint64 CSettings::Section_Count() {
    // Loads first, so the count includes stored sections. Section_Name does not load, so a loop
    // over the sections has to ask for the count before the names.
    Init();
    return eoSections->Count();
}

void CSettings::Section_Delete(const QString& section) {
    Init();
    const qint64 p = eoSections->PosOfName(section);
    if (p < 0) return;
    forgetLastSection();
    // The section goes with all its items, and Item_Save is not called for them; only IsModified
    // records the change.
    eoSections->Delete(p);
    IsModified = true;
}

bool CSettings::Section_Exists(const QString& section) { return Section_Find(section) != nullptr; }

std::shared_ptr<CListedValues> CSettings::Section_Find(const QString& section) {
    Init();
    // A shortcut for repeated access to one section. It compares exactly, so a spelling with other
    // case takes the search below, which ignores case.
    if (mLastSection && section == mLastSectionName) return mLastSection;
    const qint64 p = eoSections->PosOfName(section);
    if (p < 0) return nullptr;
    // The caller shares this list with the settings, so changes made through it take effect
    // without being written back.
    std::shared_ptr<CListedValues> list = eoSections->entryAt(p).value.objectAs<CListedValues>();
    if (list) {
        mLastSectionName = section;
        mLastSection = list;
    }
    return list;
}

QString CSettings::Section_Name(qint64 index) const { return eoSections->Name(index); }

void CSettings::Clear() {
    forgetLastSection();
    eoSections->Clear();
    // The next access runs the loader again. IsModified keeps its value.
    ebInitDone = false;
}

// ---- items -----------------------------------------------------------------------------

QString CSettings::AsString_ByNames(const QString& section, const QString& key, const QString& defaultValue) {
    std::shared_ptr<CListedValues> list = Section_Find(section);
    // The section is created even for a read, because the default may have to be recorded in it
    // below.
    if (!list) list = Section_Add(section);
    // A stored empty text counts as found and is returned instead of the default.
    if (auto text = storedText(*list, key)) return *text;
    // The loader is asked only when memory has no such item, and its answer is then read from the
    // section.
    Item_Load(section, key);
    if (auto text = storedText(*list, key)) return *text;
    // The default is kept with tag 3, so later reads neither load again nor use their own default.
    // If the first read records "5", a later AsInteger_ByNames with default 7 gives 5.
    list->Append(key, ReportValue(defaultValue), ReportValue(), QString(), 3, true);
    return defaultValue;
}

void CSettings::SetAsString_ByNames(const QString& section, const QString& key, const QString& value) {
    Init();
    // The typed setters all arrive here, and their writes are marked, unlike those a loader makes
    // with mark false.
    Item_Add(section, key, value, true);
}

void CSettings::Item_Add(const QString& section, const QString& key, const QString& value, bool mark) {
    std::shared_ptr<CListedValues> list = Section_Find(section);
    if (!list) list = Section_Add(section);
    // Separators skip the search, so a second one is appended and does not overwrite the first.
    const qint64 p = isSeparatorItem(key, value) ? -1 : list->PosOfName(key);
    if (p < 0) {
        list->Append(key, ReportValue(value), ReportValue(), QString(), mark ? 1 : 0, false);
        if (mark) {
            Item_Save(section, key, value);
            IsModified = true;
        }
        return;
    }
    // Writing the value already held ends here: the tag and IsModified stay, and Item_Save is not
    // called.
    if (modExtends::Compare(list->Value(p), ReportValue(value)) == 0) return;
    list->SetValue(p, ReportValue(value));
    // An unmarked write replaces the value but leaves the tag as it was.
    if (!mark) return;
    list->SetTag(p, 2);
    IsModified = true;
    Item_Save(section, key, value);
}

bool CSettings::Exists_ByNames(const QString& section, const QString& key) {
    const std::shared_ptr<CListedValues> list = Section_Find(section);
    if (!list) return false;
    if (storedText(*list, key)) return true;
    // May load the item but, unlike a read, records no default. An item recorded as a default by
    // an earlier read does count as existing.
    Item_Load(section, key);
    return storedText(*list, key).has_value();
}

bool CSettings::Exists(const QString& name) {
    QString section, key, def;
    return Decode(name, section, key, def) && Exists_ByNames(section, key);
}

void CSettings::Delete_ByNames(const QString& section, const QString& key) {
    const std::shared_ptr<CListedValues> list = Section_Find(section);
    if (!list) return;
    const qint64 p = list->PosOfName(key);
    if (p < 0) return;
    // A later read of the item asks Item_Load again and then falls back to its default.
    list->Delete(p);
    IsModified = true;
}

QString CSettings::DefaultValue(const QString& name) const {
    QString section, key, def;
    return Decode(name, section, key, def) ? def : QString();
}

void CSettings::Copy(CSettings* source) {
    if (!source) return;
    // Section_Count makes the source load before its names are read. Sections and items found only
    // here stay, so the result is a merge in which the source's values win.
    for (qint64 i = 0; i < source->Section_Count(); ++i) {
        const QString name = source->Section_Name(i);
        const std::shared_ptr<CListedValues> list = source->Section_Find(name);
        if (!list) continue;
        // Each item goes through the normal write path, so it is marked and reaches Item_Save when
        // its value differs.
        for (qint64 j = 0; j <= list->Last(); ++j) SetAsString_ByNames(name, list->Name(j), list->Value(j).toText());
    }
}

qint64 CSettings::Save() {
    // The order matters for the result: -9 means not writable, whether or not anything changed,
    // and -8 means writable but unchanged. Otherwise the result is that of Item_SaveAll.
    if (!IsWritable()) return -9;
    if (!IsModified) return -8;
    return Item_SaveAll();
}

// ---- typed accessors -------------------------------------------------------------------

QString CSettings::AsString(const QString& name) {
    QString section, key, def;
    return Decode(name, section, key, def) ? AsString_ByNames(section, key, def) : QString();
}

void CSettings::SetAsString(const QString& name, const QString& value) {
    QString section, key, def;
    // The default part of the name is decoded but not used, so one name string serves both for
    // reading and for writing.
    if (Decode(name, section, key, def)) SetAsString_ByNames(section, key, value);
}

bool CSettings::AsBoolean(const QString& name) { return modConvert::AlphaToBoolean(AsString(name)); }
bool CSettings::AsBoolean_ByNames(const QString& section, const QString& key, bool defaultValue) {
    // Reads with an empty default, so that a missing item can be told from a stored text and the
    // typed default applied here. What gets recorded is the empty text, not defaultValue, so each
    // later caller still gets its own default. The other typed _ByNames readers work the same way.
    const QString t = AsString_ByNames(section, key, QString());
    return t.isEmpty() ? defaultValue : modConvert::AlphaToBoolean(t);
}
void CSettings::SetAsBoolean(const QString& name, bool value) { SetAsString(name, modConvert::BooleanToAlpha(value)); }
void CSettings::SetAsBoolean_ByNames(const QString& section, const QString& key, bool value) {
    SetAsString_ByNames(section, key, modConvert::BooleanToAlpha(value));
}

Color CSettings::AsColor(const QString& name) { return modConvert::AlphaToColor(AsString(name)); }
Color CSettings::AsColor_ByNames(const QString& section, const QString& key, const Color& defaultValue) {
    const QString t = AsString_ByNames(section, key, QString());
    return t.isEmpty() ? defaultValue : modConvert::AlphaToColor(t);
}
void CSettings::SetAsColor(const QString& name, const Color& value) { SetAsString(name, modConvert::ColorToAlpha(value)); }
void CSettings::SetAsColor_ByNames(const QString& section, const QString& key, const Color& value) {
    SetAsString_ByNames(section, key, modConvert::ColorToAlpha(value));
}

ReportDate CSettings::AsDateTime(const QString& name) { return modConvert::AlphaToDateTime(AsString(name)); }
std::optional<ReportDate> CSettings::AsDateTime_ByNames(const QString& section, const QString& key,
                                                        const std::optional<ReportDate>& defaultValue) {
    const QString t = AsString_ByNames(section, key, QString());
    // With no default given, a missing date stays without a value, whereas AsDateTime always
    // returns a ReportDate.
    if (t.isEmpty()) return defaultValue;
    return modConvert::AlphaToDateTime(t);
}
void CSettings::SetAsDateTime(const QString& name, const std::optional<ReportDate>& value) {
    SetAsString(name, modConvert::DateTimeToAlpha(value));
}
void CSettings::SetAsDateTime_ByNames(const QString& section, const QString& key, const std::optional<ReportDate>& value) {
    SetAsString_ByNames(section, key, modConvert::DateTimeToAlpha(value));
}

double CSettings::AsDouble(const QString& name) { return modConvert::AlphaToFloat(AsString(name)); }
double CSettings::AsDouble_ByNames(const QString& section, const QString& key, double defaultValue) {
    const QString t = AsString_ByNames(section, key, QString());
    return t.isEmpty() ? defaultValue : modConvert::AlphaToFloat(t);
}
void CSettings::SetAsDouble(const QString& name, double value) { SetAsString(name, modConvert::FloatToAlpha(value)); }
void CSettings::SetAsDouble_ByNames(const QString& section, const QString& key, double value) {
    SetAsString_ByNames(section, key, modConvert::FloatToAlpha(value));
}

qint64 CSettings::AsInteger(const QString& name) { return modConvert::AlphaToInt(AsString(name)); }
qint64 CSettings::AsInteger_ByNames(const QString& section, const QString& key, qint64 defaultValue) {
    const QString t = AsString_ByNames(section, key, QString());
    // Only an empty text gives the default: a stored "0" is returned as 0 even if defaultValue is
    // 7.
    return t.isEmpty() ? defaultValue : modConvert::AlphaToInt(t);
}
void CSettings::SetAsInteger(const QString& name, qint64 value) { SetAsString(name, modConvert::IntToAlpha(value)); }
void CSettings::SetAsInteger_ByNames(const QString& section, const QString& key, qint64 value) {
    SetAsString_ByNames(section, key, modConvert::IntToAlpha(value));
}

QString CSettings::AsRTF(const QString& name) {
    QString section, key, def;
    return Decode(name, section, key, def) ? AsRTF_ByNames(section, key, def) : QString();
}
QString CSettings::AsRTF_ByNames(const QString& section, const QString& key, const QString& defaultValue) {
    return AsString_ByNames(section, key, defaultValue);
}
void CSettings::SetAsRTF(const QString& name, const QString& value) {
    QString section, key, def;
    if (Decode(name, section, key, def)) SetAsRTF_ByNames(section, key, value);
}
void CSettings::SetAsRTF_ByNames(const QString& section, const QString& key, const QString& value) {
    // Line breaks in RTF source are not paragraph ends, which have their own control word, so they
    // can be dropped to keep the item on one line. Reading therefore needs no step back.
    QString oneLine = value;
    oneLine.remove(QChar(0));
    oneLine.remove(u'\r');
    oneLine.remove(u'\n');
    SetAsString_ByNames(section, key, oneLine);
}

QString CSettings::AsText(const QString& name) {
    QString section, key, def;
    return Decode(name, section, key, def) ? AsText_ByNames(section, key, def) : QString();
}
QString CSettings::AsText_ByNames(const QString& section, const QString& key, const QString& defaultValue) {
    QString t = AsString_ByNames(section, key, defaultValue);
    // Undoes the marks that SetAsText_ByNames writes. It also applies to the default, so a default
    // may contain them for line ends.
    return t.replace(QLatin1String("%0D%0A"), ReportEndOfLine());
}
void CSettings::SetAsText(const QString& name, const QString& value) {
    QString section, key, def;
    if (Decode(name, section, key, def)) SetAsText_ByNames(section, key, value);
}
void CSettings::SetAsText_ByNames(const QString& section, const QString& key, const QString& value) {
    // Two lines a and b are stored as a%0D%0Ab, which keeps the item on one line.
    SetAsString_ByNames(section, key, Text::convertLineEndings(value, u"%0D%0A"));
}

// ---- window positions --------------------------------------------------------------------

void CSettings::WindowPos_Save(QWidget* window, const QString& name) {
    if (!window) return;
    const int width = window->width(), height = window->height();
    const bool resizable = isResizable(window);
    // A window smaller than its own minimum is not stored, so an earlier good entry remains.
    if (resizable && (width < window->minimumWidth() || height < window->minimumHeight())) return;
    if (width < kSmallestWindowSide || height < kSmallestWindowSide) return;
    // A resizable window at 40, 30 with 800 by 600 gives "40;30;800;600"; one of fixed size gives
    // "40;30".
    QString text = modConvert::IntToAlpha(window->x()) + u';' + modConvert::IntToAlpha(window->y());
    if (resizable) text += u';' + modConvert::IntToAlpha(width) + u';' + modConvert::IntToAlpha(height);
    SetAsString(QStringLiteral("window=") + name.toLower(), text);
}

void CSettings::WindowPos_Read(QWidget* window, const QString& name) {
    if (!window) return;
    // Decode lowers the section, so "Window" here and "window" in WindowPos_Save name the same
    // one.
    const QString text = AsString(QStringLiteral("Window=") + name.toLower());
    if (text.isEmpty()) return;
    const QStringList fields = text.split(u';');
    // value() gives an empty text for a field that is not there, so a short entry does not read
    // outside the list.
    auto field = [&](int i) { return modConvert::AlphaToInt(fields.value(i)); };
    // A stored side of 50 with a minimum of 300 is raised to 100, then to 300. The upper bound
    // comes last and keeps the result within what Qt accepts and int can hold.
    auto clampSide = [](qint64 v, int minimum) {
        v = std::max<qint64>(v, kSmallestWindowSide);
        v = std::max<qint64>(v, minimum);
        return int(std::min<qint64>(v, QWIDGETSIZE_MAX));
    };
    // Clamped as a 64-bit number before the conversion to int: 5000000000 becomes 1000000 and does
    // not wrap round.
    auto clampPos = [](qint64 v) { return int(std::clamp<qint64>(v, -1000000, 1000000)); };
    window->move(clampPos(field(0)), clampPos(field(1)));
    if (isResizable(window)) window->resize(clampSide(field(2), window->minimumWidth()), clampSide(field(3), window->minimumHeight()));
    // Runs last because it tests the final position and size, for example when the screen the
    // window was stored on is no longer connected.
    keepOnScreen(window);
}
