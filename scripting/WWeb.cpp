#include "scripting/WWeb.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>

#include "app/dialogs/DialogKit.h"
#include "app/dialogs/Dialogs.h"
#include "app/prefs/Folders.h"
#include "platform/SystemLauncher.h"
#include "platform/EdgeLocks.h"
#include "scripting/HttpGet.h"
#include "scripting/LuaEngine.h"

namespace {
QPointer<WWeb>& shared() {
    static QPointer<WWeb> window;
    return window;
}
constexpr int kPageTimeoutSeconds = 30;
}  // namespace

WWeb::WWeb(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Help"));
    resize(900, 600);
    setMinimumSize(640, 500);
    setAttribute(Qt::WA_DeleteOnClose);
    HelpViewer = new QTextBrowser(this);
    HelpViewer->setGeometry(0, 0, 900, 600);
    HelpViewer->setOpenLinks(false);
    auto* locks = new EdgeLocks(this);
    locks->lock(HelpViewer, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom);
    connect(HelpViewer, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { linkClicked(url); });
    OpenInBrowser = [](const QUrl& url) { SystemLauncher::openUrl(url); };
    // File > Close of the viewer (its own shortcut: the main window's menu does not reach it).
    auto* closeKey = new QShortcut(QKeySequence::Close, this);
    connect(closeKey, &QShortcut::activated, this, [this] { _FileClose_Action(); });
    DialogKit::centreOnScreen(this);
}

WWeb* WWeb::existing() { return shared().data(); }

WWeb* WWeb::instance() {
    if (!shared()) {
        shared() = new WWeb;  // deletes itself on close
        shared()->show();
    }
    return shared();
}

bool WWeb::isDownload(const QUrl& url) {
    const QString path = url.path().toLower();
    return path.endsWith(QLatin1String(".dmg")) || path.endsWith(QLatin1String(".zip")) ||
           path.endsWith(QLatin1String(".exe"));
}

void WWeb::LoadPage(const QString& title, const QString& file) {
    setWindowTitle(title);
    const QString folder = Folders::Help();
    const bool plainName = !file.isEmpty() && !file.contains(QLatin1Char('/')) && !file.startsWith(QLatin1Char('.'));
    const QFileInfo page(QDir(folder).filePath(file));
    if (folder.isEmpty() || !plainName || !page.isFile()) {
        Dialogs::ShowError(QStringLiteral("Unable to load page ") + file + QStringLiteral("."),
                           QStringLiteral("It is probably missed from the Help folder."), this);
        close();
        return;
    }
    mBase = QUrl::fromLocalFile(page.absoluteFilePath());
    HelpViewer->setSource(mBase);
}

void WWeb::LoadURL(const QString& title, const QString& url) {
    setWindowTitle(title);
    if (!HttpGet::isWebAddress(url)) {
        HelpViewer->setPlainText(QStringLiteral("Only http and https addresses are shown here."));
        return;
    }
    const auto result = HttpGet::fetch(url, kPageTimeoutSeconds, LuaEngine::kHttpBodyLimit);
    if (!result.ok) {
        HelpViewer->setPlainText(QStringLiteral("The page could not be loaded: ") + result.error);
        return;
    }
    mBase = QUrl(url);
    HelpViewer->setHtml(QString::fromUtf8(result.body));
}

bool WWeb::HelpViewer_CancelLoad(const QUrl& url) {
    if (!isDownload(url)) return false;
    if (HttpGet::isWebAddress(url.toString()) && OpenInBrowser) OpenInBrowser(url);
    return true;
}

bool WWeb::insideHelpFolder(const QUrl& url) const {
    const QString folder = Folders::Help();
    if (folder.isEmpty() || !url.isLocalFile()) return false;
    const QFileInfo target(url.toLocalFile());
    return target.isFile() &&
           QFileInfo(target.absolutePath()).canonicalFilePath() == QFileInfo(folder).canonicalFilePath();
}

void WWeb::linkClicked(const QUrl& link) {
    if (link.hasFragment() && link.adjusted(QUrl::RemoveFragment).isEmpty()) {
        HelpViewer->scrollToAnchor(link.fragment());
        return;
    }
    const QUrl url = link.isRelative() ? mBase.resolved(link) : link;
    if (HelpViewer_CancelLoad(url)) return;
    if (HttpGet::isWebAddress(url.toString())) {
        LoadURL(windowTitle(), url.toString());
    } else if (insideHelpFolder(url)) {
        mBase = url;
        HelpViewer->setSource(url);
    }
}

bool WWeb::_FileClose_Action() {
    close();
    return false;
}
