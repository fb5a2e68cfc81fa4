#include "maintenance/WSettings.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "app/dialogs/DialogKit.h"
#include "app/dialogs/Dialogs.h"
#include "controls/chrome/PushButtonFixed.h"
#include "controls/chrome/SmartBox.h"
#include "maintenance/MaintenanceSupport.h"
#include "platform/SystemLauncher.h"
#include "platform/db/Database.h"
#include "schema/CheckListAndPopup.h"

namespace {
// Places in window coordinates; the controls sit in the frame, which starts at (20, 14).
QRect inBox(int left, int top, int width, int height) { return QRect(left - 20, top - 14, width, height); }

// Right-aligned in a box from 35 to 35 + 150 = 185, so every caption ends just short of the
// controls at 197.
QLabel* caption(QWidget* box, const QString& text, int top) {
    return DialogKit::label(box, text, inBox(35, top, 150, 20), DialogKit::systemFont(true),
                            Qt::AlignRight | Qt::AlignVCenter);
}

QLabel* note(QWidget* box, const QString& text, const QRect& r) {
    return DialogKit::label(box, text, r, DialogKit::smallSystemFont(), Qt::AlignLeft | Qt::AlignVCenter);
}

// Row 0 is only a starting point; SetFields then selects the row of the value it reads.
QComboBox* popup(QWidget* box, const QStringList& rows, const QRect& r) {
    auto* p = new QComboBox(box);
    p->addItems(rows);
    p->setGeometry(r);
    p->setCurrentIndex(0);
    return p;
}
}  // namespace

// mIsServer has to be known before SetFields, which locks the journal mode by it. As in the
// attachments window, Layout must come before SetFields.
WSettings::WSettings(Database* connection, QWidget* parent)
    : QDialog(parent), db(connection), mIsServer(connection && connection->IsServer()) {
    // Held as a callable, so what a click on the link does can be replaced; an empty one makes the
    // click do nothing.
    OpenURL = [](const QUrl& url) { SystemLauncher::openUrl(url); };
    Layout();
    SetFields();
}

// The static is built at the first call and lives until the program ends, so the reference stays
// valid.
const QUrl& WSettings::MagicPage() {
    static const QUrl url(QStringLiteral("https://www.sqlite.org/src/artifact?ci=trunk&filename=magic.txt"));
    return url;
}

void WSettings::Layout() {
    setWindowTitle(QStringLiteral("Database Settings"));
    setFixedSize(410, 335);
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    ChangeButton = DialogKit::fixedButton(this, QStringLiteral("Change"), QRect(310, 295, 80, 20));
    ChangeButton->setDefault(true);
    CancelButton = DialogKit::fixedButton(this, QStringLiteral("Cancel"), QRect(218, 295, 80, 20));
    SettingsBox = new SmartBox(this);
    SettingsBox->Title = QStringLiteral("Database Settings");
    // The box's origin is what inBox subtracts: inBox(197, 54, 90, 20) gives (177, 40) inside the
    // box. Moving the box means changing inBox too if the controls are to keep their places in the
    // window.
    SettingsBox->setGeometry(20, 14, 370, 269);
    RecursiveTriggersLabel = caption(SettingsBox, QStringLiteral("Recursive Triggers:"), 150);
    AutoVacuumLabel = caption(SettingsBox, QStringLiteral("Auto Vacuum:"), 54);
    AutomaticIndexLabel = caption(SettingsBox, QStringLiteral("Automatic Index:"), 86);
    JournalModeLabel = caption(SettingsBox, QStringLiteral("Journal Mode:"), 118);
    CacheSizeLabel = caption(SettingsBox, QStringLiteral("Cache Size:"), 182);
    AutomaticIndexPopup = popup(SettingsBox, {QStringLiteral("OFF"), QStringLiteral("ON")}, inBox(197, 86, 90, 20));
    // Unlike the other popups this one is matched and sent by its text, so the rows must be
    // spelled as the engine's mode names.
    JournalModePopup = popup(SettingsBox,
                             {QStringLiteral("DELETE"), QStringLiteral("TRUNCATE"), QStringLiteral("PERSIST"),
                              QStringLiteral("MEMORY"), QStringLiteral("WAL"), QStringLiteral("OFF")},
                             inBox(197, 116, 90, 20));
    CacheSizeField = new QLineEdit(SettingsBox);
    CacheSizeField->setGeometry(inBox(197, 180, 90, 22));
    // Rows 0, 1 and 2 are the engine's own numbers for none, full and incremental; the index is
    // what gets sent.
    AutoVacuumPopup = popup(SettingsBox, {QStringLiteral("NONE"), QStringLiteral("FULL"), QStringLiteral("INCREMENT")},
                            inBox(197, 54, 90, 20));
    CacheSizeUnitLabel = note(SettingsBox, QString(), inBox(299, 180, 65, 20));
    RecursiveTriggerPopup = popup(SettingsBox, {QStringLiteral("OFF"), QStringLiteral("ON")}, inBox(197, 148, 90, 20));
    ApplicationIDSeparator = DialogKit::separator(SettingsBox, inBox(35, 212, 329, 2));
    ApplicationIDLabel = caption(SettingsBox, QStringLiteral("Application ID:"), 228);
    ApplicationIDField = new QLineEdit(SettingsBox);
    ApplicationIDField->setGeometry(inBox(197, 225, 90, 22));
    ApplicationIDFormatLabel = note(SettingsBox, QStringLiteral("32bit hex"), inBox(299, 227, 65, 20));
    MagicFileLink =
        note(SettingsBox, QStringLiteral("Magic file in the SQLite source repository"), inBox(86, 251, 244, 20));
    MagicFileLink->setStyleSheet(QStringLiteral("color: #4C525D;"));
    MagicFileLink->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the press is caught in eventFilter.
    MagicFileLink->installEventFilter(this);

    // Connected before SetFields runs, so the first text set there already fills the unit label.
    connect(CacheSizeField, &QLineEdit::textChanged, this,
            [this](const QString& text) { CacheSizeUnitLabel->setText(CacheSizeUnit(text)); });
    connect(ChangeButton, &QPushButton::clicked, this, [this] { ChangeButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
}

// ---- reading ----------------------------------------------------------------------------------

// The window's own look at a setting: kept out of the log, which shows only the changes.
std::optional<QString> WSettings::read(const QString& sql) {
    if (!db) return std::nullopt;
    const auto rs = Quietly(*db, [&] { return db->SQLSelect(sql); });
    if (db->Error() || !rs || rs->AfterLastRow() || rs->ColumnCount() < 1) return std::nullopt;
    return rs->IdxField(1).StringValue();
}

// Reads a setting whose number is also its row in the popup. An unread one gets saved = -1 and a
// disabled popup, which the change test skips.
void WSettings::readPopup(const QString& sql, QComboBox* popup, qint64& saved) {
    const auto value = read(sql);
    if (!value) {
        saved = -1;
        popup->setEnabled(false);
        return;
    }
    saved = value->toLongLong();
    // A number without a row shows no selection: 3 in a popup of three rows gives -1, and nothing
    // is sent unless the user picks a row.
    popup->setCurrentIndex(saved >= 0 && saved < popup->count() ? int(saved) : -1);
}

void WSettings::SetFields() {
    if (const auto cache = read(QStringLiteral("PRAGMA cache_size;"))) {
        CacheSizeField->setText(*cache);
        savedCacheSize = cache->toLongLong();
    } else {
        savedCacheSize = -1;
        CacheSizeField->setText(QStringLiteral("N/A"));
        // Read-only is the mark by which ChangeButton_Action skips this field; otherwise "N/A"
        // would be parsed as a number.
        CacheSizeField->setReadOnly(true);
    }
    if (const auto mode = read(QStringLiteral("PRAGMA journal_mode"))) {
        CheckListAndPopup::SetText(*JournalModePopup, *mode, -1);
        savedJournalMode = *mode;
        // On a server the mode is shown but cannot be changed; the change handler tests mIsServer
        // as well.
        if (mIsServer) JournalModePopup->setEnabled(false);
    } else {
        savedJournalMode.clear();
        JournalModePopup->setEnabled(false);  // an unread mode is never sent
    }
    readPopup(QStringLiteral("PRAGMA recursive_triggers"), RecursiveTriggerPopup, savedRecursiveTriggers);
    readPopup(QStringLiteral("PRAGMA automatic_index;"), AutomaticIndexPopup, savedAutomaticIndex);
    readPopup(QStringLiteral("PRAGMA auto_vacuum;"), AutoVacuumPopup, savedAutoVacuum);
    if (const auto id = read(QStringLiteral("PRAGMA application_id;"))) {
        // Kept as text in the form the field shows; the change handler parses it again to compare.
        savedApplicationID = ApplicationIDText(id->toLongLong());
        ApplicationIDField->setText(savedApplicationID);
    } else {
        savedApplicationID.clear();
        ApplicationIDField->clear();
        ApplicationIDField->setReadOnly(true);
    }
}

// ---- changing ---------------------------------------------------------------------------------

void WSettings::ChangeButton_Action() {
    // Checked before anything is sent, so a bad id leaves the database untouched and the window
    // open. An empty field is refused too; a read-only one leaves this unset, and no id is sent.
    std::optional<qint64> applicationID;
    if (!ApplicationIDField->isReadOnly()) {
        applicationID = ParseApplicationID(ApplicationIDField->text());
        if (!applicationID) {
            Dialogs::ShowError(QStringLiteral("The application id must be a 32-bit hexadecimal number."),
                               ApplicationIDField->text(), this);
            ApplicationIDField->setFocus();
            return;
        }
    }
    if (!db) {
        accept();
        return;
    }
    QStringList statements;
    auto change = [&](const QString& sql) { statements << sql; };
    auto changedRow = [](const QComboBox* popup, qint64 saved) {
        return popup->isEnabled() && popup->currentIndex() >= 0 && popup->currentIndex() != saved;
    };
    if (changedRow(AutomaticIndexPopup, savedAutomaticIndex))
        change(QStringLiteral("PRAGMA automatic_index=%1;").arg(AutomaticIndexPopup->currentIndex()));
    if (changedRow(AutoVacuumPopup, savedAutoVacuum))
        change(QStringLiteral("PRAGMA auto_vacuum=%1;").arg(AutoVacuumPopup->currentIndex()));
    // Compared without case because SQLite answers "wal" where the popup says "WAL"; an exact
    // comparison would resend an unchanged mode.
    if (!mIsServer && JournalModePopup->isEnabled() && JournalModePopup->currentIndex() >= 0 &&
        JournalModePopup->currentText().compare(savedJournalMode, Qt::CaseInsensitive) != 0)
        change(QStringLiteral("PRAGMA journal_mode=%1;").arg(JournalModePopup->currentText()));
    if (changedRow(RecursiveTriggerPopup, savedRecursiveTriggers))
        change(QStringLiteral("PRAGMA recursive_triggers=%1;").arg(RecursiveTriggerPopup->currentIndex()));
    if (!CacheSizeField->isReadOnly()) {
        // The fraction is cut and the number clamped to the int range before the cast, since
        // casting a double too large for qint64 is undefined. "2000.9" gives 2000, "1e3" gives
        // 1000 and "9999999999" gives 2147483647. Negative numbers and text without a number
        // become 0, which is not sent.
        const double number = std::trunc(LeadingNumber(CacheSizeField->text()));
        const qint64 n = qint64(std::clamp(number, 0.0, double(std::numeric_limits<int>::max())));
        if (n > 0 && n != savedCacheSize) change(QStringLiteral("PRAGMA cache_size=%1;").arg(n));
    }
    // Compared as numbers, so another spelling of the same id is no change: "0x1f" and "1F" are
    // both 31. The statement carries the signed decimal value.
    if (applicationID && applicationID != ParseApplicationID(savedApplicationID))
        change(QStringLiteral("PRAGMA application_id=%1;").arg(*applicationID));
    // The journal mode cannot change inside a transaction, and the connection's own settings
    // would not follow the user's ROLLBACK: while the user holds one, nothing is sent.
    if (!statements.isEmpty() &&
        MaintenanceSupport::refusedInTransaction(db, this, QStringLiteral("change the settings")))
        return;
    QStringList failures;
    // A failed statement does not hold back the ones after it; each failure is kept with its SQL
    // and shown in one box at the end.
    for (const QString& sql : std::as_const(statements)) {
        db->SQLExecute(sql);
        if (db->Error()) failures << sql + u'\n' + db->ErrorMessage();
    }
    if (!failures.isEmpty())
        Dialogs::ShowError(QStringLiteral("The following settings could not be changed:"), failures.join(u'\n'), this);
    // The window closes after failures too, and the settings that went through stay changed.
    accept();
}

void WSettings::CancelButton_Action() { reject(); }

bool WSettings::MagicFileLink_MouseDown() {
    if (OpenURL) OpenURL(MagicPage());
    // False tells eventFilter's caller that the press was not consumed, so the label still gets
    // it.
    return false;
}

bool WSettings::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MagicFileLink && event->type() == QEvent::MouseButtonPress) return MagicFileLink_MouseDown();
    return QDialog::eventFilter(watched, event);
}

void WSettings::keyPressEvent(QKeyEvent* event) {
    // Keys that checkKey does not take go on to QDialog's own handling.
    if (!DialogKit::checkKey(event, ChangeButton, CancelButton)) QDialog::keyPressEvent(event);
}

// ---- values -----------------------------------------------------------------------------------

QString WSettings::ApplicationIDText(qint64 value) {
    // The unsigned 32-bit step shows a negative id as its bit pattern: -1 becomes "FFFFFFFF", 31
    // becomes "1F".
    return QString::number(quint32(qint32(value)), 16).toUpper();
}

// The reverse of ApplicationIDText: "FFFFFFFF" is read as 4294967295 and turned into the signed
// -1. At most eight digits are let through, so toUInt cannot overflow; "0x" alone has no digit
// left and is refused.
std::optional<qint64> WSettings::ParseApplicationID(const QString& text) {
    QString t = text.trimmed();
    if (t.left(2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) t.remove(0, 2);
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{1,8}$"));
    if (!hex.match(t).hasMatch()) return std::nullopt;
    return qint64(qint32(t.toUInt(nullptr, 16)));
}

// Takes the number at the start and ignores what follows: "12abc" gives 12, ".5" gives 0.5, and
// "1e" gives 1 because an exponent needs digits. No number gives nullopt, which CacheSizeUnit has
// to tell from a real 0.
std::optional<double> WSettings::leadingNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?)"));
    const auto match = number.match(text);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1).toDouble();
}

double WSettings::LeadingNumber(const QString& text) { return leadingNumber(text).value_or(0.0); }

// SQLite counts a negative cache_size in KiB and a positive one in pages. "-2000" gives "KiB",
// "2000" gives "pages", and "N/A" or an empty field gives no unit.
QString WSettings::CacheSizeUnit(const QString& text) {
    const auto n = leadingNumber(text);
    if (!n) return QString();
    return *n < 0 ? QStringLiteral("KiB") : QStringLiteral("pages");
}

#include "moc_WSettings.cpp"
