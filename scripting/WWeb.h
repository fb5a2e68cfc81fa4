#pragma once
// WWeb: the help and news viewer, one shared window with a QTextBrowser filling it.
//
// LoadPage shows a page file of the Help folder beside the program (a plain file name; a
// missing page or folder gives an error box and closes the window). LoadURL fetches an http
// or https address (HttpGet: certificates checked, time bounded, at most 2 MB) and shows it;
// any other address is refused with a note in the viewer.
//
// A page from the network reaches nothing else through the viewer: every resource it asks
// for (a picture, a style sheet; a local path such as /dev/zero above all) is refused, and
// only links to its own https site load in the viewer. A help page's resources come only
// from the Help folder.
//
// Links: a link whose path ends in .dmg, .zip or .exe goes to the system's browser (http
// and https only) and the viewer keeps its page. From a page of the network, a link to the
// same https site loads in the viewer and any other http or https link goes to the system's
// browser; from a help page, http and https links load in the viewer and links to the Help
// folder's own pages load from it. Anything else is ignored.

#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

class QTextBrowser;

class WWeb : public QWidget {
public:
    explicit WWeb(QWidget* parent = nullptr);

    // The open shared viewer, made (and shown) when none is open.
    static WWeb* instance();
    // Whether a shared viewer is open now (without making one).
    static WWeb* existing();

    QTextBrowser* HelpViewer = nullptr;

    void LoadPage(const QString& title, const QString& file);
    void LoadURL(const QString& title, const QString& url);
    // True when the viewer is not to load url itself (it went to the browser or nowhere).
    bool HelpViewer_CancelLoad(const QUrl& url);
    bool FileClose_Action();

    // Hands an address to the system's browser; the desktop's by default.
    std::function<void(const QUrl& url)> OpenInBrowser;

    static bool isDownload(const QUrl& url);

private:
    void linkClicked(const QUrl& url);
    bool insideHelpFolder(const QUrl& url) const;
    // url is https on the same host and port as the page shown, itself from https.
    bool sameSecureOrigin(const QUrl& url) const;
    QUrl mBase;  // the address of the page shown, for relative links
};
