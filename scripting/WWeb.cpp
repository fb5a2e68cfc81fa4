#include "scripting/WWeb.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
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
// A page from the network is text to show: far less than a script may fetch.
constexpr long long kPageBytes = 2LL * 1024 * 1024;

// The viewer, with the resources a page asks for (pictures, style sheets) under its control:
// a page from the network gets none (not a local file, not another address), a help page
// only the files of the Help folder. A refused resource is answered with something that
// shows nothing, never with nothing: after a null answer the document, and after a null
// picture the picture handler, would read a local file of that name themselves.
class WebPageViewer : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    bool fromNetwork = false;
    std::function<bool(const QUrl&)> helpFile;

    QVariant loadResource(int type, const QUrl& name) override {
        QVariant nothing = QVariant(QByteArray());
        if (type == QTextDocument::ImageResource) {
            QImage blank(1, 1, QImage::Format_ARGB32);
            blank.fill(Qt::transparent);
            nothing = blank;
        }
        if (fromNetwork) return nothing;
        const QUrl url = name.isRelative() ? source().resolved(name) : name;
        if (!helpFile || !helpFile(url)) return nothing;
        return QTextBrowser::loadResource(type, url);
    }
};
}  // namespace

WWeb::WWeb(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Help"));
    resize(900, 600);
    setMinimumSize(640, 500);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* viewer = new WebPageViewer(this);
    viewer->helpFile = [this](const QUrl& url) { return insideHelpFolder(url); };
    HelpViewer = viewer;
    HelpViewer->setGeometry(0, 0, 900, 600);
    HelpViewer->setOpenLinks(false);
    auto* locks = new EdgeLocks(this);
    locks->lock(HelpViewer, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom);
    connect(HelpViewer, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { linkClicked(url); });
    OpenInBrowser = [](const QUrl& url) { SystemLauncher::openUrl(url); };
    // File > Close of the viewer (its own shortcut: the main window's menu does not reach it).
    auto* closeKey = new QShortcut(QKeySequence::Close, this);
    connect(closeKey, &QShortcut::activated, this, [this] { FileClose_Action(); });
    DialogKit::closeOnEscape(this);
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
    static_cast<WebPageViewer*>(HelpViewer)->fromNetwork = false;
    HelpViewer->setSource(mBase);
}

void WWeb::LoadURL(const QString& title, const QString& url) {
    setWindowTitle(title);
    if (!HttpGet::isWebAddress(url)) {
        HelpViewer->setPlainText(QStringLiteral("Only http and https addresses are shown here."));
        return;
    }
    const auto result = HttpGet::fetch(url, kPageTimeoutSeconds, kPageBytes);
    static_cast<WebPageViewer*>(HelpViewer)->fromNetwork = true;
    if (!result.ok) {
        HelpViewer->setPlainText(QStringLiteral("The page could not be loaded: ") + result.error);
        return;
    }
    mBase = QUrl(url);
    HelpViewer->setHtml(QString::fromUtf8(result.body));
}

bool WWeb::sameSecureOrigin(const QUrl& url) const {
    return url.scheme() == QLatin1String("https") && mBase.scheme() == QLatin1String("https") &&
           url.host().compare(mBase.host(), Qt::CaseInsensitive) == 0 && url.port(443) == mBase.port(443);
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
    const bool web = HttpGet::isWebAddress(url.toString());
    if (static_cast<WebPageViewer*>(HelpViewer)->fromNetwork) {
        // A page from the network leads the viewer only to more of its own https site; any
        // other web address opens in the system's browser, anything else nowhere.
        if (web && sameSecureOrigin(url)) LoadURL(windowTitle(), url.toString());
        else if (web && OpenInBrowser) OpenInBrowser(url);
    } else if (web) {
        LoadURL(windowTitle(), url.toString());
    } else if (insideHelpFolder(url)) {
        mBase = url;
        HelpViewer->setSource(url);
    }
}

bool WWeb::FileClose_Action() {
    close();
    return false;
}
