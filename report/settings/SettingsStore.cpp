/*
 * Keeps settings as text in named sections, each a ListedValues held as an object in mSections.
 * Callers name an item by section and key, or by one string section=key=default that Decode takes
 * apart; the typed accessors convert to and from text around AsString_ByNames and
 * SetAsString_ByNames. Loading is lazy: Init runs Item_Init on first access, and Item_Load is
 * asked for a key not found. An item's tag tells how it got its value: 0 added unmarked, 1 added
 * by a setter, 2 changed by a setter, 3 default filled in by a read. Save writes only if
 * IsModified is set.
 */
#include "report/settings/SettingsStore.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include "platform/Text.h"
#include "report/util/ReportRun.h"
#include "report/util/ReportValue.h"
#include "report/util/ReportConvert.h"
#include "report/util/ReportDecode.h"
#include "report/util/ReportExtensions.h"

namespace {

constexpr int kSmallestWindowSide = 100;

bool isSeparatorItem(const QString& key, const QString& value) { return key == u"-" && value.isEmpty(); }

bool isResizable(const QWidget* w) { return w->minimumSize() != w->maximumSize(); }

// A frame that lies on no screen is moved onto the primary screen.
void keepOnScreen(QWidget* w) {
    // Any overlap with a screen's usable area is enough, so a window partly off screen stays where
    // it is. Without a primary screen nothing moves.
    const QRect frame(w->pos(), w->size());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(frame)) return;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) w->move(primary->availableGeometry().topLeft());
}

}  // namespace

SettingsStore::SettingsStore() : mSections(std::make_unique<NamedValues>()) {}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::Decode(const QString& name, QString& section, QString& key, QString& defaultValue) {
    if (name.isEmpty()) return false;
    QString rest;
    // "Window=Main=1;2" gives section "window", key "main" and default "1;2". Lowering also helps
    // Section_Find's exact comparison to match; the default keeps its case.
    section = ReportDecode::SplitAtFirst(name, rest, QStringLiteral("=")).toLower();
    QString tail;
    key = ReportDecode::SplitAtFirst(rest, tail, QStringLiteral("=")).toLower();
    defaultValue = tail;
    return true;
}

// No value means the key is absent, which callers must tell apart from a stored empty text.
std::optional<QString> SettingsStore::storedText(const ListedValues& section, const QString& key) {
    const qint64 p = section.PosOfName(key);
    if (p < 0) return std::nullopt;
    return section.Value(p).toText();
}

// ---- hooks -----------------------------------------------------------------------------

bool SettingsStore::IsWritable() { return false; }
bool SettingsStore::Item_Init() { return true; }
// Whatever a loader finds it has to put into the store itself, because the callers look the key up
// again after the call.
void SettingsStore::Item_Load(const QString&, const QString&) {}
void SettingsStore::Item_Save(const QString&, const QString&, const QString&) {}
qint64 SettingsStore::Item_SaveAll() { return 0; }

// ---- sections --------------------------------------------------------------------------

void SettingsStore::Init() {
    if (mInitDone) return;
    mInitDone = true;   // first, so the loader's own accesses do not load again
    Item_Init();
}

// The shortcut owns a reference to its list, so without this a deleted section would still be
// found under the last name used.
void SettingsStore::forgetLastSection() {
    mLastSection.reset();
    mLastSectionName.clear();
}

std::shared_ptr<ListedValues> SettingsStore::Section_Add(const QString& section) {
    // The source is read before anything is added, so what it holds never overwrites a change.
    Init();
    forgetLastSection();
    auto list = std::make_shared<ListedValues>();
    // The append is skipped when the section exists already, and the list returned would then
    // belong to no section. Callers therefore try Section_Find first.
    mSections->Append(section, ReportValue(std::static_pointer_cast<ReportObject>(list)), true);
    IsModified = true;
    return list;
}

qint64 SettingsStore::Section_Count() {
    Init();
    return mSections->Count();
}

void SettingsStore::Section_Delete(const QString& section) {
    Init();
    const qint64 p = mSections->PosOfName(section);
    if (p < 0) return;
    forgetLastSection();
    mSections->Delete(p);
    IsModified = true;
}

bool SettingsStore::Section_Exists(const QString& section) { return Section_Find(section) != nullptr; }

std::shared_ptr<ListedValues> SettingsStore::Section_Find(const QString& section) {
    Init();
    // An exact comparison that saves the lookup. Another spelling of the same section misses here,
    // is found below without regard to case, and becomes the new shortcut.
    if (mLastSection && section == mLastSectionName) return mLastSection;
    const qint64 p = mSections->PosOfName(section);
    if (p < 0) return nullptr;
    std::shared_ptr<ListedValues> list = mSections->entryAt(p).value.objectAs<ListedValues>();
    if (list) {
        mLastSectionName = section;
        mLastSection = list;
    }
    return list;
}

// Does not call Init, so call Section_Count first, as Copy does; before loading, the list may
// still be empty.
QString SettingsStore::Section_Name(qint64 index) const { return mSections->Name(index); }

void SettingsStore::Clear() {
    forgetLastSection();
    mSections->Clear();
    // Makes the next access run Item_Init again.
    mInitDone = false;
}

// ---- items -----------------------------------------------------------------------------

QString SettingsStore::AsString_ByNames(const QString& section, const QString& key, const QString& defaultValue) {
    std::shared_ptr<ListedValues> list = Section_Find(section);
    if (!list) list = Section_Add(section);
    if (auto text = storedText(*list, key)) return *text;
    // The section exists by now, so a loader that adds through Item_Add reaches the same list that
    // is searched again below.
    Item_Load(section, key);
    if (auto text = storedText(*list, key)) return *text;
    // The default is kept as an item, so the next read finds it and does not call Item_Load again.
    // The first default thus stays: after a read with "5", a read with "7" also gives "5".
    // IsModified is not set for it.
    list->Append(key, ReportValue(defaultValue), ReportValue(), QString(), 3, true);
    return defaultValue;
}

void SettingsStore::SetAsString_ByNames(const QString& section, const QString& key, const QString& value) {
    Init();
    Item_Add(section, key, value, true);
}

// With mark set, a new or changed item is tagged, passed to Item_Save and counted in IsModified;
// without it only the value is stored.
void SettingsStore::Item_Add(const QString& section, const QString& key, const QString& value, bool mark) {
    Init();
    std::shared_ptr<ListedValues> list = Section_Find(section);
    if (!list) list = Section_Add(section);
    // Separators may repeat within a section: -1 forces the append branch, so each becomes an item
    // of its own.
    const qint64 p = isSeparatorItem(key, value) ? -1 : list->PosOfName(key);
    if (p < 0) {
        list->Append(key, ReportValue(value), ReportValue(), QString(), mark ? 1 : 0, false);
        if (mark) {
            Item_Save(section, key, value);
            IsModified = true;
        }
        return;
    }
    // An equal value ends here, with no new tag, no Item_Save and no change to IsModified.
    if (ReportExtensions::Compare(list->Value(p), ReportValue(value)) == 0) return;
    list->SetValue(p, ReportValue(value));
    if (!mark) return;
    list->SetTag(p, 2);
    IsModified = true;
    Item_Save(section, key, value);
}

bool SettingsStore::Exists_ByNames(const QString& section, const QString& key) {
    const std::shared_ptr<ListedValues> list = Section_Find(section);
    // A missing section means no, without asking Item_Load. Unlike a read, this method itself adds
    // neither a section nor a default.
    if (!list) return false;
    if (storedText(*list, key)) return true;
    Item_Load(section, key);
    return storedText(*list, key).has_value();
}

bool SettingsStore::Exists(const QString& name) {
    QString section, key, def;
    return Decode(name, section, key, def) && Exists_ByNames(section, key);
}

void SettingsStore::Delete_ByNames(const QString& section, const QString& key) {
    const std::shared_ptr<ListedValues> list = Section_Find(section);
    if (!list) return;
    const qint64 p = list->PosOfName(key);
    if (p < 0) return;
    list->Delete(p);
    IsModified = true;
}

QString SettingsStore::DefaultValue(const QString& name) const {
    QString section, key, def;
    return Decode(name, section, key, def) ? def : QString();
}

void SettingsStore::Copy(SettingsStore* source) {
    if (!source) return;
    for (qint64 i = 0; i < source->Section_Count(); ++i) {
        const QString name = source->Section_Name(i);
        const std::shared_ptr<ListedValues> list = source->Section_Find(name);
        if (!list) continue;
        // Going through the setter merges the stores: items the source lacks stay, new ones get
        // tag 1 and differing ones tag 2. Equal ones are left alone, except separators, which are
        // appended again. The source's own tags are not taken over.
        for (qint64 j = 0; j <= list->Last(); ++j) SetAsString_ByNames(name, list->Name(j), list->Value(j).toText());
    }
}

qint64 SettingsStore::Save() {
    // A store never read reads its source first: refused, it is written by no path.
    Init();
    // The order of the tests decides the code returned: a load error gives -1 even if the store is
    // also not writable (-9) or unchanged (-8). Past all three, the result is Item_SaveAll's.
    if (!mLoadError.isEmpty()) return -1;
    if (!IsWritable()) return -9;
    if (!IsModified) return -8;
    return Item_SaveAll();
}

// ---- typed accessors -------------------------------------------------------------------

QString SettingsStore::AsString(const QString& name) {
    QString section, key, def;
    return Decode(name, section, key, def) ? AsString_ByNames(section, key, def) : QString();
}

void SettingsStore::SetAsString(const QString& name, const QString& value) {
    QString section, key, def;
    if (Decode(name, section, key, def)) SetAsString_ByNames(section, key, value);
}

bool SettingsStore::AsBoolean(const QString& name) { return ReportConvert::AlphaToBoolean(AsString(name)); }
bool SettingsStore::AsBoolean_ByNames(const QString& section, const QString& key, bool defaultValue) {
    // An empty default is passed so that defaultValue is not stored as text: an absent key is kept
    // as empty text, and each call applies its own default. The colour, date, double and integer
    // readers do the same.
    const QString t = AsString_ByNames(section, key, QString());
    return t.isEmpty() ? defaultValue : ReportConvert::AlphaToBoolean(t);
}
void SettingsStore::SetAsBoolean(const QString& name, bool value) { SetAsString(name, ReportConvert::BooleanToAlpha(value)); }
void SettingsStore::SetAsBoolean_ByNames(const QString& section, const QString& key, bool value) {
    SetAsString_ByNames(section, key, ReportConvert::BooleanToAlpha(value));
}

Color SettingsStore::AsColor(const QString& name) { return ReportConvert::AlphaToColor(AsString(name)); }
Color SettingsStore::AsColor_ByNames(const QString& section, const QString& key, const Color& defaultValue) {
    const QString t = AsString_ByNames(section, key, QString());
    return t.isEmpty() ? defaultValue : ReportConvert::AlphaToColor(t);
}
void SettingsStore::SetAsColor(const QString& name, const Color& value) { SetAsString(name, ReportConvert::ColorToAlpha(value)); }
void SettingsStore::SetAsColor_ByNames(const QString& section, const QString& key, const Color& value) {
    SetAsString_ByNames(section, key, ReportConvert::ColorToAlpha(value));
}

ReportDate SettingsStore::AsDateTime(const QString& name) { return ReportConvert::AlphaToDateTime(AsString(name)); }
std::optional<ReportDate> SettingsStore::AsDateTime_ByNames(const QString& section, const QString& key,
                                                        const std::optional<ReportDate>& defaultValue) {
    const QString t = AsString_ByNames(section, key, QString());
    // Passing nullopt as the default lets a caller tell an empty or absent entry from a date.
    if (t.isEmpty()) return defaultValue;
    return ReportConvert::AlphaToDateTime(t);
}
void SettingsStore::SetAsDateTime(const QString& name, const std::optional<ReportDate>& value) {
    SetAsString(name, ReportConvert::DateTimeToAlpha(value));
}
void SettingsStore::SetAsDateTime_ByNames(const QString& section, const QString& key, const std::optional<ReportDate>& value) {
    SetAsString_ByNames(section, key, ReportConvert::DateTimeToAlpha(value));
}

double SettingsStore::AsDouble(const QString& name) { return ReportConvert::AlphaToFloat(AsString(name)); }
double SettingsStore::AsDouble_ByNames(const QString& section, const QString& key, double defaultValue) {
    const QString t = AsString_ByNames(section, key, QString());
    return t.isEmpty() ? defaultValue : ReportConvert::AlphaToFloat(t);
}
void SettingsStore::SetAsDouble(const QString& name, double value) { SetAsString(name, ReportConvert::FloatToAlpha(value)); }
void SettingsStore::SetAsDouble_ByNames(const QString& section, const QString& key, double value) {
    SetAsString_ByNames(section, key, ReportConvert::FloatToAlpha(value));
}

qint64 SettingsStore::AsInteger(const QString& name) { return ReportConvert::AlphaToInt(AsString(name)); }
qint64 SettingsStore::AsInteger_ByNames(const QString& section, const QString& key, qint64 defaultValue) {
    const QString t = AsString_ByNames(section, key, QString());
    // Only empty text selects the default; a stored "0" is converted like any other number.
    return t.isEmpty() ? defaultValue : ReportConvert::AlphaToInt(t);
}
void SettingsStore::SetAsInteger(const QString& name, qint64 value) { SetAsString(name, ReportConvert::IntToAlpha(value)); }
void SettingsStore::SetAsInteger_ByNames(const QString& section, const QString& key, qint64 value) {
    SetAsString_ByNames(section, key, ReportConvert::IntToAlpha(value));
}

QString SettingsStore::AsRTF(const QString& name) {
    QString section, key, def;
    return Decode(name, section, key, def) ? AsRTF_ByNames(section, key, def) : QString();
}
QString SettingsStore::AsRTF_ByNames(const QString& section, const QString& key, const QString& defaultValue) {
    return AsString_ByNames(section, key, defaultValue);
}
void SettingsStore::SetAsRTF(const QString& name, const QString& value) {
    QString section, key, def;
    if (Decode(name, section, key, def)) SetAsRTF_ByNames(section, key, value);
}
void SettingsStore::SetAsRTF_ByNames(const QString& section, const QString& key, const QString& value) {
    QString oneLine = value;
    // The value has to fit on one line, so line breaks are dropped here instead of being encoded
    // as in SetAsText_ByNames, and reading does not bring them back.
    oneLine.remove(QChar(0));
    oneLine.remove(u'\r');
    oneLine.remove(u'\n');
    SetAsString_ByNames(section, key, oneLine);
}

QString SettingsStore::AsText(const QString& name) {
    QString section, key, def;
    return Decode(name, section, key, def) ? AsText_ByNames(section, key, def) : QString();
}
QString SettingsStore::AsText_ByNames(const QString& section, const QString& key, const QString& defaultValue) {
    QString t = AsString_ByNames(section, key, defaultValue);
    // Undoes the encoding of SetAsText_ByNames, in a default as well. The match is case-sensitive,
    // so "%0d%0a" stays as it is.
    return t.replace(QLatin1String("%0D%0A"), ReportEndOfLine());
}
void SettingsStore::SetAsText(const QString& name, const QString& value) {
    QString section, key, def;
    if (Decode(name, section, key, def)) SetAsText_ByNames(section, key, value);
}
void SettingsStore::SetAsText_ByNames(const QString& section, const QString& key, const QString& value) {
    // Two lines, a and b, are stored as a%0D%0Ab; AsString returns that encoded form, AsText the
    // line break.
    SetAsString_ByNames(section, key, Text::convertLineEndings(value, u"%0D%0A"));
}

// ---- window positions --------------------------------------------------------------------

void SettingsStore::WindowPos_Save(QWidget* window, const QString& name) {
    if (!window) return;
    const int width = window->width(), height = window->height();
    const bool resizable = isResizable(window);
    // A size below the window's own minimum, or below 100 on either side, saves nothing, so an
    // earlier entry stays as it was.
    if (resizable && (width < window->minimumWidth() || height < window->minimumHeight())) return;
    if (width < kSmallestWindowSide || height < kSmallestWindowSide) return;
    QString text = ReportConvert::IntToAlpha(window->x()) + u';' + ReportConvert::IntToAlpha(window->y());
    // A resizable window at 40, 60 sized 800 by 600 gives "40;60;800;600"; one of fixed size gives
    // just "40;60".
    if (resizable) text += u';' + ReportConvert::IntToAlpha(width) + u';' + ReportConvert::IntToAlpha(height);
    SetAsString(QStringLiteral("window=") + name.toLower(), text);
}

void SettingsStore::WindowPos_Read(QWidget* window, const QString& name) {
    if (!window) return;
    // The capital W still meets WindowPos_Save's entry, because Decode lowers the section.
    const QString text = AsString(QStringLiteral("Window=") + name.toLower());
    if (text.isEmpty()) return;
    const QStringList fields = text.split(u';');
    auto field = [&](int i) { return ReportConvert::AlphaToInt(fields.value(i)); };
    // With a minimum of 200, a stored 50 is raised to 100 and then to 200. The cap is Qt's largest
    // widget side and keeps the cast to int in range.
    auto clampSide = [](qint64 v, int minimum) {
        v = std::max<qint64>(v, kSmallestWindowSide);
        v = std::max<qint64>(v, minimum);
        return int(std::min<qint64>(v, QWIDGETSIZE_MAX));
    };
    auto clampPos = [](qint64 v) { return int(std::clamp<qint64>(v, -1000000, 1000000)); };
    window->move(clampPos(field(0)), clampPos(field(1)));
    if (isResizable(window)) window->resize(clampSide(field(2), window->minimumWidth()), clampSide(field(3), window->minimumHeight()));
    // Comes last because the overlap test needs the final position and size; the screens may
    // differ from those at the time of saving.
    keepOnScreen(window);
}
