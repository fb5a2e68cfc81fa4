#pragma once
// WAbout: the About window: the program's icon and name, its version and release stage,
// the versions of the engines it runs on, the product page and the copyright notice. One
// window at a time (instance()); its texts are filled once, when it is made. File > Close
// and Escape close it while it is in front.
//
// The product page is the WEB_SERVER setting's (ReportEndpoints) product path; while the
// setting is unset the link label stays empty and a click opens nothing.

#include <QString>
#include <QWidget>

class PaintCanvas;
class QLabel;

class WAbout : public QWidget {
public:
    // The open window, or a new one; the caller shows it.
    static WAbout* instance();
    static WAbout* existing();

    PaintCanvas* LogoCanvas = nullptr;
    QLabel* ProgramNameLabel = nullptr;
    QLabel* MainVersion = nullptr;
    QLabel* StageLabel = nullptr;
    QLabel* ProductPageLink = nullptr;
    QLabel* ComponentsCaption = nullptr;
    QLabel* ComponentVersion = nullptr;
    QLabel* CopyrightLabel = nullptr;

    void MainVersion_Open();
    void StageLabel_Open();
    void ComponentVersion_Open();
    // Opens the product page through the system (AppMenuServices::OpenURL).
    bool ProductPageLink_MouseDown();
    void AddMenuHandlers();
    bool FileClose_Action();

    // The scripting engine's version as the scripts see it.
    static QString LuaEngineVersion() { return QStringLiteral("Lua 5.1"); }
    // The component lines for these versions: the SQLite plugin's (with its library's), the
    // Nimbra client's, and the Lua engine's, whose first "Lua" reads "Lua Engine:".
    static QString ComponentText(const QString& plugin, const QString& library, const QString& nimbra,
                                 const QString& lua);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    WAbout();
    void build();
};
