/*
 * Builds the About window and hands out one shared pointer to it. build() lays out the labels with
 * placeholder texts, the three _Open methods then put the versions in, and AddMenuHandlers() hooks
 * up File > Close. Clicks and keys on the product page label arrive through eventFilter, since a
 * plain QLabel has no click signal. Escape and File > Close both end in close(), which also
 * deletes the window; that clears the shared pointer, so the next instance() starts afresh.
 */
#include "app/dialogs/WAbout.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include "app/AppHooks.h"
#include "app/core/App.h"
#include "app/crash/CrashPictures.h"
#include "app/crash/ReportSender.h"
#include "app/dialogs/DialogKit.h"
#include "app/menus/AppMenuBar.h"
#include "app/util/GeneralHelpers.h"
#include "app/wizard/WizardPictures.h"
#include "controls/chrome/ChromeStyle.h"
#include "platform/db/NimbraServer.h"
#include "platform/db/SQLite3Database.h"
#include "platform/menus/CommandRouter.h"

namespace {

// The QPointer turns null by itself when the window is destroyed, so nothing has to reset it on
// closing.
QPointer<WAbout>& sharedAbout() {
    static QPointer<WAbout> window;
    return window;
}

// Replaces the first "%N" of text with value, inserted as it stands.
QString fillFirst(QString text, const QString& placeholder, const QString& value) {
    const qsizetype at = text.indexOf(placeholder);
    // A placeholder that is not found (-1) leaves the text as it was.
    if (at >= 0) text.replace(at, placeholder.size(), value);
    return text;
}

QLabel* label(QWidget* parent, const QString& text, const QRect& r, const QFont& font,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    QLabel* l = DialogKit::label(parent, text, r, font, alignment);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

}  // namespace

// The window has no parent and deletes itself on closing, so callers should ask here again rather
// than keep the pointer.
WAbout* WAbout::instance() {
    if (!sharedAbout()) sharedAbout() = new WAbout();
    return sharedAbout();
}

// Null while there is no window; unlike instance(), this makes none.
WAbout* WAbout::existing() { return sharedAbout(); }

WAbout::WAbout() : QWidget(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing this window does not count as closing the program's last window, so it cannot end
    // the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    // build() has to come first: the calls after it read and set labels that it creates.
    build();
    MainVersion_Open();
    StageLabel_Open();
    ComponentVersion_Open();
    AddMenuHandlers();
    DialogKit::centreOnScreen(this);
}

void WAbout::build() {
    setWindowTitle(QStringLiteral("About Tabloria"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setFixedSize(609, 303);

    LogoCanvas = new PaintCanvas(this);
    LogoCanvas->setGeometry(8, 7, 256, 256);
    LogoCanvas->setFocusPolicy(Qt::NoFocus);
    // The picture is loaded inside the callback, so it suits the pixel ratio of the screen the
    // canvas is on when it paints. A missing picture draws nothing.
    LogoCanvas->Paint = [this](QPainter& g) {
        const QPixmap icon = WizardPictures::Load(QStringLiteral("Icon256"), LogoCanvas->devicePixelRatioF());
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!icon.isNull()) g.drawPixmap(QRect(0, 0, 256, 256), icon);
    };

    const QFont small = DialogKit::smallSystemFont();
    ProgramNameLabel =
        label(this, QStringLiteral("Tabloria"), QRect(306, 14, 159, 20), ChromeStyle::systemFont(15, true));
    MainVersion = label(this, QStringLiteral("Version %1"), QRect(352, 33, 84, 20), ChromeStyle::systemFont(11));
    StageLabel = label(this, QStringLiteral("%1"), QRect(448, 33, 56, 20), ChromeStyle::systemFont(11));
    const QString page = ReportEndpoints::On(ReportEndpoints::WebServer(), ReportEndpoints::kProductPath);
    ProductPageLink = label(this, page, QRect(352, 93, 138, 20), small);
    QPalette link = ProductPageLink->palette();
    link.setColor(QPalette::WindowText, QColor(0x21, 0x27, 0xFF));
    ProductPageLink->setPalette(link);
    // With no address the label gets neither the hand cursor nor a place in the Tab order.
    if (!page.isEmpty()) {
        ProductPageLink->setCursor(Qt::PointingHandCursor);
        // The link is the window's one control: Tab reaches it, Return or Space opens it.
        ProductPageLink->setFocusPolicy(Qt::StrongFocus);
        ProductPageLink->setStyleSheet(QStringLiteral("QLabel:focus { border: 1px dotted #2127FF; }"));
    }
    ProductPageLink->installEventFilter(this);
    ComponentsCaption = label(this, QStringLiteral("Components version:"), QRect(305, 120, 226, 20),
                              DialogKit::smallSystemFont(true));
    ComponentVersion = label(this, QStringLiteral("SQLite3 Plugin: %1 (sqlite %4)\nNimbra Plugin: %7\n%8"),
                             QRect(352, 140, 237, 67), small, Qt::AlignLeft | Qt::AlignTop);
    DialogKit::separator(this, QRect(19, 261, 570, 4));
    // the maker's name as the About window shows it
    CopyrightLabel = label(this, QStringLiteral("Copyright \u00A9 2024 Orvane. All rights reserved."),
                           QRect(20, 273, 569, 18), ChromeStyle::systemFont(11, true), Qt::AlignCenter);
}

// Fills the template that build() left in the label, so "Version %1" with 4.2 reads "Version 4.2".
// The placeholder is used up by this, so a second call would not bring in a new version.
void WAbout::MainVersion_Open() {
    MainVersion->setText(fillFirst(MainVersion->text(), QStringLiteral("%1"), Utils::VersionText(Utils::CurrentVersion())));
}

void WAbout::StageLabel_Open() {
    StageLabel->setText(fillFirst(StageLabel->text(), QStringLiteral("%1"), Utils::StageText(Utils::CurrentVersion())));
}

QString WAbout::ComponentText(const QString& plugin, const QString& library, const QString& nimbra,
                              const QString& lua) {
    // One pass over the placeholders, so a version text holding "%8" stays as it is; the
    // engine's name is then renamed in the whole text.
    const QString text = QStringLiteral("SQLite3 Plugin: %1 (sqlite %2)\nNimbra Plugin: %3\n%4")
                             .arg(plugin, library, nimbra, lua);
    // Only the first "Lua" is replaced: "Lua 5.1" becomes "Lua Engine: 5.1". The search starts at
    // the top of the text, so this relies on the three versions before it not holding "Lua".
    return fillFirst(text, QStringLiteral("Lua"), QStringLiteral("Lua Engine:"));
}

void WAbout::ComponentVersion_Open() {
    // The lines are the platform's (joined by "\n").
    ComponentVersion->setText(
        ComponentText(SQLITE3::PluginVersion(), SQLITE3::LibraryVersion(), NimbraPlugin::Version(), LuaEngineVersion()));
}

bool WAbout::ProductPageLink_MouseDown() {
    // The address is read back from the label, so what opens is exactly what the window shows.
    const QString page = ProductPageLink->text();
    if (!page.isEmpty()) AppHooks::need(App::instance().menuHandlers().services().OpenURL, "OpenURL")(page);
    return false;
}

bool WAbout::eventFilter(QObject* watched, QEvent* event) {
    // Any mouse button counts. The press is not consumed and still goes on to the label.
    if (watched == ProductPageLink && event->type() == QEvent::MouseButtonPress) ProductPageLink_MouseDown();
    if (watched == ProductPageLink && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            ProductPageLink_MouseDown();
            // The key is used up here. Other keys, Escape among them, go on to the label and, when
            // it ignores them, to the window's keyPressEvent.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WAbout::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window, as its close box does.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The handler is registered for this window and captures it, so it may run only while the window
// exists.
void WAbout::AddMenuHandlers() {
    AppCommandRouter().addWindowHandler(this, QStringLiteral("FileClose"), [this] { return FileClose_Action(); });
}

bool WAbout::FileClose_Action() {
    // Deletion after close() waits for the event loop, so the object is still there when this
    // returns to its caller.
    close();
    return true;
}
