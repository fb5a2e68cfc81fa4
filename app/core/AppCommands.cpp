// Application commands that need no open database and are the application object's own:
// the version check and the feedback window. The Help menu's other commands live in
// AppMenuHandlers, reaching the program through AppMenuServices.

#include "app/core/App.h"

#include <QCoreApplication>

#include "app/core/StartUp.h"
#include "app/crash/ReportSender.h"
#include "app/crash/WCrash.h"
#include "app/util/GeneralHelpers.h"
#include "platform/Exceptions.h"
#include "platform/UiService.h"

QString App::NewsAddress(const QString& server, const QString& version, const QString& platform,
                         const QString& build) {
    const QString page = ReportEndpoints::On(server, ReportEndpoints::kNewsPath);
    if (page.isEmpty()) return QString();
    return page + QStringLiteral("?version=") + Utils::URLEncode(version) + QStringLiteral("&platform=") +
           Utils::URLEncode(platform) + QStringLiteral("&build=") + Utils::URLEncode(build);
}

void App::CheckNewVersion() {
    const QString address = NewsAddress(ReportEndpoints::WebServer(), Utils::AppVersion(), Utils::Platform(),
                                        StartUp::ShortBuildDate());
    if (address.isEmpty()) {
        UiService::instance().showMessage(
            nullptr, QCoreApplication::applicationName(), QStringLiteral("No news address is set."),
            QStringLiteral("Set the address of the maker's web server (https://...) in the preference WEB_SERVER "
                           "or in the environment variable TABLORIA_WEB_SERVER."));
        return;
    }
    const AppMenuServices& s = mHandlers.services();
    // The help and news window shows the page; until it exists the system's browser does.
    if (const auto& viewer = s.urlViewer()) viewer(QStringLiteral("Tabloria Version Checker"), address);
    else if (s.OpenURL) s.OpenURL(address);
    else throwNilObject("OpenURL");
}

void App::ShowFeedback() {
    WCrash window;
    window.SetInfo(QString(), false);
    window.setWindowModality(Qt::ApplicationModal);
    UiService::instance().runDialog(&window);
}
