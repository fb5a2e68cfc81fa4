// Charts: the request builders (worked sizes, data, titles, colours, settings), the chart
// settings window over dbm's table charts, and the Chart page against a real loopback
// HTTPS server with a certificate made for the test.

#include <QBuffer>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTableWidget>
#include <QTcpServer>
#include <QTemporaryDir>

#include "app/prefs/Pref.h"
#include "controls/chrome/ActionBar.h"
#include "controls/chrome/FooterCanvas.h"
#include "editors/CodeEditField.h"
#include "mainwindow/pages/chart/ChartPage.h"
#include "mainwindow/pages/chart/ChartRequest.h"
#include "mainwindow/pages/chart/ChartParameters.h"
#include "mainwindow/pages/chart/WChartSettings.h"
#include "platform/db/RecordSet.h"
#include "tests/support/MaintenanceTestSupport.h"

namespace {

// Builds an in-memory record set, one inner vector a row with its values in the order of names, so
// the builders can be fed exact values without a database.
std::unique_ptr<RecordSet> rows(const QStringList& names, const std::vector<SqlParams>& values) {
    return std::make_unique<RecordSet>(std::make_unique<MemoryRowSource>(names, values));
}

TEST(ChartBuilders, SizesFitTheServersLimitsAsWorked) {
    // Sizes that fit pass unchanged, as 700x335 and 1000x300 do. Larger ones shrink in proportion
    // and the scaled side is cut, not rounded: 1001x300 gives 300 * 1000 / 1001 = 299.7, so 299,
    // and 1200x700 gives 1200 * 300 / 700 = 514.3, so 514. The reduction has more than one step:
    // 600x600 comes down to 500 a side, but 1000x1000 to 300. Zero by zero passes through without
    // a division failing.
    const struct {
        qint64 w, h;
        const char* size;
    } cases[] = {
        {700, 335, "&chs=700x335"},   {1000, 300, "&chs=1000x300"}, {600, 600, "&chs=500x500"},
        {1000, 1000, "&chs=300x300"}, {2000, 100, "&chs=1000x50"},  {3000, 50, "&chs=1000x16"},
        {1001, 300, "&chs=1000x299"}, {1200, 700, "&chs=514x300"},  {700, 1200, "&chs=300x514"},
        {1200, 1200, "&chs=300x300"}, {5000, 4000, "&chs=375x300"}, {0, 0, "&chs=0x0"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChartParameters::GetSize(c.w, c.h), QLatin1String(c.size)) << c.w << "x" << c.h;
}

TEST(ChartBuilders, DataTitlesAndColours) {
    // Rows are joined by "|" and the columns within a row by ",", so a one-column result has bars
    // only.
    auto threeRows = rows({"v"}, {{SqlValue("a")}, {SqlValue("b")}, {SqlValue("c")}});
    EXPECT_EQ(ChartParameters::GetDataPoint(*threeRows), QLatin1String("&chd=t:a|b|c"));
    // The builder reads the record set to its end; a caller that needs the rows again has to
    // rewind or query anew.
    EXPECT_TRUE(threeRows->AfterLastRow());
    auto twoSeries = rows({"x", "y", "z"}, {{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(ChartParameters::GetDataPoint(*twoSeries), QLatin1String("&chd=t:1,2,3|4,5,6"));
    // Values are percent-encoded, the point included (1.5 becomes 1%2E5), while the separators
    // between them stay as they are.
    auto encoded = rows({"x", "y"}, {{SqlValue("1.5"), SqlValue("a&b=c")}});
    EXPECT_EQ(ChartParameters::GetDataPoint(*encoded), QLatin1String("&chd=t:1%2E5,a%26b%3Dc"));
    // A comma or bar inside a value would read as a separator even when encoded, so the builder
    // refuses the whole data set. It returns an empty string and names the place counted from 1:
    // the bad value here is the second of the second row.
    for (const char* bad : {"1,5", "a|b"}) {
        auto separator = rows({"x", "y"}, {{1, 2}, {3, SqlValue(bad)}});
        QString problem;
        EXPECT_EQ(ChartParameters::GetDataPoint(*separator, &problem), QString());
        EXPECT_TRUE(problem.contains("row 2, column 2")) << problem.toStdString();
    }

    // The bar appears when there is a second line, even after an empty first one, so "x" stays on
    // line two. With both empty the parameter is left out altogether. Blanks become "+", other
    // reserved characters percent codes.
    const struct {
        const char *a, *b, *title;
    } titles[] = {{"Sales", "", "&chtt=Sales"},
                  {"My chart", "2024", "&chtt=My+chart|2024"},
                  {"", "x", "&chtt=|x"},
                  {"", "", ""},
                  {"R&D #1", "", "&chtt=R%26D+%231"}};
    for (const auto& t : titles)
        EXPECT_EQ(ChartParameters::GetTitle(QLatin1String(t.a), QLatin1String(t.b)), QLatin1String(t.title)) << t.a;

    // The stored form is "&h00" and six hex digits; the prefix is dropped and the rest put in
    // capitals. With nothing after the prefix the result is empty.
    EXPECT_EQ(ChartParameters::ConvertColor("&h00ff8000"), QLatin1String("FF8000"));
    EXPECT_EQ(ChartParameters::ConvertColor("&h00"), QString());

    QStringList names, codes;
    QList<QImage> pictures;
    ChartParameters::GetChartTypes(names, codes, pictures);
    EXPECT_EQ(codes, QStringList({"bar", "line", "pie", "radar", "scatter", "venn", "qr"}));
    EXPECT_EQ(pictures.size(), 7);
    // The same three lists go into each call, so the builder has to clear them first: after "bar"
    // just its five codes remain, not the one of "qr" before them.
    ChartParameters::GetChartSubTypes("qr", names, codes, pictures);
    EXPECT_EQ(names, QStringList{"Default"});
    EXPECT_EQ(codes, QStringList{"qr"});
    ChartParameters::GetChartSubTypes("bar", names, codes, pictures);
    EXPECT_EQ(codes, QStringList({"bhs", "bvs", "bvo", "bhg", "bvg"}));
    // An unknown type also clears the lists, which still hold the entries of "bar" at this point.
    ChartParameters::GetChartSubTypes("nope", names, codes, pictures);
    EXPECT_TRUE(names.isEmpty() && codes.isEmpty() && pictures.isEmpty());
}

TEST(ChartBuilders, SettingsRowsBecomeTheirParameters) {
    using S = ChartRequest::Setting;
    // Each setting is an index, a key and a value. The grid needs both directions, so x_grid alone
    // gives nothing. An empty background colour still yields its parameter, whereas a blank legend
    // text or a colour that is no colour is skipped: of the two legend rows, just "B b" and FF0000
    // survive. Axis numbers count the axes in use, so y is 0 on its own but 1 once x is there. A
    // third title is dropped, since a chart has two title lines.
    const struct {
        QList<S> settings;
        const char* query;
    } cases[] = {
        {{}, ""},
        {{S{0, "x_grid", "10"}}, ""},
        {{S{0, "x_grid", "10"}, S{0, "y_grid", "20"}}, "&chg=10,20"},
        {{S{0, "automatic_scaling", "1"}, S{0, "background_color", ""}, S{0, "vertical_legends", "1"}},
         "&chds=a&chf=bg,s,&chdlp=t"},
        {{S{0, "background_color", "&h00FFFFFF"}}, "&chf=bg,s,FFFFFF"},
        {{S{1, "legend_color", "&h00ff0000"}, S{2, "legend_color", "x"}, S{1, "legend_text", " "},
          S{2, "legend_text", "B b"}},
         "&chdl=B+b&chco=FF0000"},
        {{S{1, "y_label", "low"}, S{2, "y_label", "high"}}, "&chxt=y&chxl=0:|low|high"},
        {{S{1, "x_label", "a"}, S{1, "y_label", "b"}}, "&chxt=x,y&chxl=0:|a|1:|b"},
        {{S{1, "title", "It's"}, S{2, "title", "two"}, S{3, "title", "no"}}, "&chtt=It%27s|two"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChartRequest::SettingsQuery(c.settings), QLatin1String(c.query)) << c.query;
    // The order is fixed: output format, chart type, data, size, then the settings, which add
    // nothing when the list is empty.
    EXPECT_EQ(ChartRequest::QueryText("bhs", "&chd=t:1", "&chs=700x335", {}),
              QLatin1String("?chof=png&cht=bhs&chd=t:1&chs=700x335"));

    QString why;
    // Plain http gives an invalid address, and the reason names the scheme that is wanted.
    EXPECT_FALSE(ChartRequest::Url("http://example.invalid", "?a", &why).isValid());
    EXPECT_TRUE(why.contains("https://"));
    // The port is kept and the trailing slash is not doubled before "chart". The reason pointer
    // may be null.
    EXPECT_EQ(ChartRequest::Url("https://charts.example.invalid:8443/", "?chof=png", nullptr).toString(),
              QLatin1String("https://charts.example.invalid:8443/chart?chof=png"));
}

// Gives each test its own database without a file, holding an empty charts table of the shape the
// settings window reads and writes.
class ChartSettingsTest : public ::testing::Test, public MaintenanceFixture {
protected:
    ChartSettingsTest() {
        mDbm.Connect();
        mDbm.SQLExecute("CREATE TABLE charts (id INTEGER PRIMARY KEY AUTOINCREMENT, cidx INTEGER DEFAULT 0, ckey TEXT, "
                       "cvalue TEXT);");
    }
    // Lists the rows as "index key=value", sorted by key and then index, so that expectations do
    // not depend on the order in which the window inserts them.
    QStringList stored() {
        QStringList out;
        auto rs = mDbm.SQLSelect("SELECT cidx, ckey, cvalue FROM charts ORDER BY ckey, cidx");
        for (; rs && !rs->AfterLastRow(); rs->MoveNext())
            out << rs->IdxField(1).StringValue() + u' ' + rs->IdxField(2).StringValue() + u'=' +
                       rs->IdxField(3).StringValue();
        return out;
    }
    static QString cell(QTableWidget* list, int r, int c) { return list->item(r, c) ? list->item(r, c)->text() : "<none>"; }
    SQLite3Database mDbm;
};

TEST_F(ChartSettingsTest, AnEmptyTableOpensEmptyAndSavingNothingStoresNothing) {
    WChartSettings dialog("bar", &mDbm);
    EXPECT_EQ(dialog.windowTitle(), QLatin1String("Chart Settings"));
    EXPECT_TRUE(dialog.Title1Field->text().isEmpty() && dialog.XGridField->text().isEmpty());
    EXPECT_EQ(dialog.ColorsListbox->rowCount(), 0);
    EXPECT_FALSE(dialog.VerticalLegendsCheck->isChecked() || dialog.BackgroundColorCheck->isChecked() ||
                 dialog.AutomaticScalingCheck->isChecked());
    EXPECT_FALSE(dialog.ColorsListboxActionBar->RemoveButtonEnabled);
    // Saving untouched fields must not write rows with empty values, or the next request would
    // carry settings nobody chose.
    dialog.SaveSettings();
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(ChartSettingsTest, RowsRoundTripQuotesIncluded) {
    {
        WChartSettings dialog("bar", &mDbm);
        dialog.Title2Field->setText("Bob's \"chart\"");
        dialog.ColorsListboxActionBar_AddButtonPressed();
        dialog.ColorsListboxActionBar_AddButtonPressed();
        dialog.ColorsListboxActionBar_AddButtonPressed();
        // The chooser takes its answer from this queue, so the colour has to be there before the
        // click.
        ui.colorAnswers.push_back(Color(255, 0, 0));
        EXPECT_TRUE(dialog.ColorsListbox_CellClick(0, 0));
        ui.colorAnswers.push_back(Color(0, 0, 255));
        EXPECT_TRUE(dialog.ColorsListbox_CellClick(2, 0));
        // Both answers are used up by now, so this chooser counts as cancelled and the middle row
        // stays without a colour.
        EXPECT_FALSE(dialog.ColorsListbox_CellClick(1, 0)) << "a cancelled chooser consumes the click";
        EXPECT_TRUE(dialog.ColorsListbox_CellClick(1, 1)) << "the legend column opens no chooser";
        dialog.ColorsListbox->item(0, 1)->setText("A'");
        dialog.ColorsListbox->item(1, 1)->setText("B");
        dialog.ColorsListbox->item(2, 1)->setText("C");
        dialog.LabelsListboxActionBar_AddButtonPressed();
        dialog.LabelsListbox->item(0, 1)->setText("only y");
        // Ticked without choosing a colour: the row is stored with an empty value, and its
        // presence alone ticks the box again on loading.
        dialog.BackgroundColorCheck->setChecked(true);
        dialog.XGridField->setText("x'1");
        ui.buttonAnswers.clear();
        dialog.SaveButton->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // List rows are numbered from 1 by their place in the list, single settings carry 0. The
    // middle row has no colour, so legend_color jumps from 1 to 3 while legend_text runs 1 to 3.
    // The empty first title and the empty x label leave no row at all.
    EXPECT_EQ(stored(), QStringList({"0 background_color=", "1 legend_color=&h00FF0000", "3 legend_color=&h000000FF",
                                     "1 legend_text=A'", "2 legend_text=B", "3 legend_text=C",
                                     "2 title=Bob's \"chart\"", "0 x_grid=x'1", "1 y_label=only y"}));
    WChartSettings again("bar", &mDbm);
    EXPECT_EQ(again.Title1Field->text(), QString());
    EXPECT_EQ(again.Title2Field->text(), QLatin1String("Bob's \"chart\""));
    // Colours and legends pair by their order among the stored rows.
    ASSERT_EQ(again.ColorsListbox->rowCount(), 3);
    EXPECT_EQ(cell(again.ColorsListbox, 0, 0), QLatin1String("&h00FF0000"));
    EXPECT_EQ(cell(again.ColorsListbox, 0, 1), QLatin1String("A'"));
    // Blue was chosen for the third row and stored with index 3, but it is the second colour in
    // order, so it comes back beside "B". The third row is left with a single blank as its colour.
    EXPECT_EQ(cell(again.ColorsListbox, 1, 0), QLatin1String("&h000000FF"));
    EXPECT_EQ(cell(again.ColorsListbox, 1, 1), QLatin1String("B"));
    EXPECT_EQ(cell(again.ColorsListbox, 2, 0), QLatin1String(" "));
    // A missing label shows as empty text, unlike the blank that stands for a missing colour.
    EXPECT_EQ(cell(again.LabelsListbox, 0, 0), QString());
    EXPECT_EQ(cell(again.LabelsListbox, 0, 1), QLatin1String("only y"));
    EXPECT_TRUE(again.BackgroundColorCheck->isChecked());
    EXPECT_EQ(again.mBackgroundColor, QString());
    EXPECT_EQ(again.XGridField->text(), QLatin1String("x'1"));

    // Cancel writes nothing.
    again.Title1Field->setText("changed");
    again.CancelButton->click();
    // The nine rows are those of the first save: one background, two colours, three legends, one
    // title, one grid value and one label.
    EXPECT_EQ(stored().size(), 9);
    EXPECT_FALSE(stored().join(u'\n').contains("changed"));
}

TEST_F(ChartSettingsTest, RemovingARowRenumbersTheRowsBelowIt) {
    WChartSettings dialog("line", &mDbm);
    dialog.LabelsListboxActionBar_AddButtonPressed();
    dialog.LabelsListboxActionBar_AddButtonPressed();
    dialog.LabelsListbox->item(0, 0)->setText("first");
    dialog.LabelsListbox->item(1, 0)->setText("second");
    // Adding rows selects none of them, so Remove stays off until a row is picked.
    EXPECT_FALSE(dialog.LabelsListboxActionBar->RemoveButtonEnabled);
    dialog.LabelsListbox->selectRow(0);
    EXPECT_TRUE(dialog.LabelsListboxActionBar->RemoveButtonEnabled);
    dialog.RemoveSelectedRow(dialog.LabelsListbox, dialog.LabelsListboxActionBar);
    dialog.SaveSettings();
    // The index comes from the row's place at the time of saving: "second" moved up to the top and
    // is stored as 1.
    EXPECT_EQ(stored(), QStringList{"1 x_label=second"});
}

// ---- the page against a loopback HTTPS server ------------------------------------------

// Serves every GET on 127.0.0.1 over TLS: a PNG, an error page, or nothing at all.
class ChartServer : public QTcpServer {
public:
    // Picture answers 200 with the PNG, Error 400 with a bit of HTML, Stall reads the request and
    // keeps the connection open without a word, Huge answers 200 with the PNG and 9 MiB behind it.
    enum class Mode { Picture, Error, Stall, Huge };
    // No port is given, so the system picks a free one. Check isListening() before using
    // serverPort().
    ChartServer(const QSslCertificate& certificate, const QSslKey& key) : mCertificate(certificate), mKey(key) {
        listen(QHostAddress::LocalHost);
    }
    // Read when a request is complete, so a test sets it before generating.
    Mode mode = Mode::Picture;
    QByteArray picture;
    // The first line of each request in order of arrival; the headers are not kept.
    QStringList requests;
    // Counted as soon as a connection is accepted, before the TLS handshake, so 0 means that no
    // attempt arrived, not just that no request was completed.
    int connections = 0;

protected:
    // Overridden to wrap the raw descriptor in a TLS socket; the base class would make a plain
    // one.
    void incomingConnection(qintptr descriptor) override {
        ++connections;
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) return;
        // Certificate and key must be in place before startServerEncryption(), as the handshake
        // presents them.
        socket->setLocalCertificate(mCertificate);
        socket->setPrivateKey(mKey);
        // A request may arrive in several pieces. The buffer belongs to this connection and lives
        // as long as the handler that shares it.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // An empty line ends the headers, and a GET has no body, so the request is complete
            // there.
            if (!buffer->contains("\r\n\r\n")) return;
            requests << QString::fromLatin1(buffer->left(buffer->indexOf("\r\n")));
            if (mode == Mode::Stall) return;
            const bool ok = mode == Mode::Picture || mode == Mode::Huge;
            // The huge body begins with the valid picture under a status of 200, so a client that
            // drops it does so for its size and not for a broken reply.
            const QByteArray body = mode == Mode::Huge ? picture + QByteArray(9 * 1024 * 1024, 'x')
                                    : ok               ? picture
                                                       : QByteArray("<b>bad chart</b> request");
            socket->write(QByteArray(ok ? "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n"
                                        : "HTTP/1.1 400 Bad Request\r\nContent-Type: text/html\r\n") +
                          "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            // Closes once the pending bytes are written, so the reply is not cut short.
            socket->disconnectFromHost();
        });
        socket->startServerEncryption();
    }

private:
    QSslCertificate mCertificate;
    QSslKey mKey;
};

class ChartPageTest : public ::testing::Test, public MaintenanceFixture {
protected:
    // Prepares the parts in the order they depend on each other: certificate, server, picture,
    // database, window, and last the page, which is told to trust the certificate. A failed ASSERT
    // ends the set-up and the test body does not run.
    void SetUp() override {
        ASSERT_TRUE(mCertDir.isValid());
        const QString cert = mCertDir.filePath("cert.pem"), key = mCertDir.filePath("key.pem");
        // The certificate is self-signed, and its alternative names must cover the host in the
        // address useServer() builds, or the client rejects the handshake.
        ASSERT_TRUE(run("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                                    "-days", "2", "-subj", "/CN=localhost", "-addext",
                                    "subjectAltName=DNS:localhost,IP:127.0.0.1"})
                        .has_value());
        QFile c(cert), k(key);
        ASSERT_TRUE(c.open(QIODevice::ReadOnly) && k.open(QIODevice::ReadOnly));
        mCertificate = QSslCertificate(c.readAll(), QSsl::Pem);
        mServer = std::make_unique<ChartServer>(mCertificate, QSslKey(k.readAll(), QSsl::Rsa, QSsl::Pem));
        ASSERT_TRUE(mServer->isListening());
        // The size and the colour are what the tests look for in the received, drawn and saved
        // picture.
        QImage image(50, 40, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer png(&mServer->picture);
        png.open(QIODevice::WriteOnly);
        image.save(&png, "PNG");
        // A server set in the environment of whoever runs the tests must not be used, and one test
        // relies on there being none.
        qunsetenv(ChartRequest::kServerVariable);

        ASSERT_TRUE(plainFile(path("chart.db")));
        auto db = std::make_unique<SQLite3Database>(path("chart.db"));
        ASSERT_TRUE(db->Connect());
        // Two rows of three columns give the data 1,2,3|4,5,6 when read in order of a.
        db->SQLExecute("CREATE TABLE s(a, b, c); INSERT INTO s VALUES (1, 2, 3), (4, 5, 6);");
        mWindow = showRecording(std::move(db));
        mWindow->DoPanelChart();
        mPage = dynamic_cast<ChartPage*>(&mWindow->page(WDatabase::kPageChart));
        ASSERT_NE(mPage, nullptr);
        // Being self-signed, the certificate is its own authority. This list replaces the system's
        // for this fetcher, and verification stays on.
        mPage->fetcher()->Ssl.setCaCertificates({mCertificate});
    }
    // The variable belongs to the process and would otherwise carry over into later tests.
    void TearDown() override { qunsetenv(ChartRequest::kServerVariable); }

    // Called after the window is open, so the page has to look the variable up when it generates.
    // The address uses the name localhost, which the certificate covers.
    void useServer() {
        qputenv(ChartRequest::kServerVariable, QStringLiteral("https://localhost:%1").arg(mServer->serverPort()).toUtf8());
    }
    // Starts a chart and handles events until the page stops waiting. Client and server share this
    // thread, so neither would get on without the loop. If nothing was sent, the loop ends at
    // once. After 15 seconds it gives up and lets the checks that follow fail; that is less than
    // the fetcher's default of 20 seconds.
    void generate(const QString& sql) {
        mWindow->ChartEditField()->setText(sql);
        mPage->DoGenerateChart();
        QElapsedTimer t;
        t.start();
        while (mPage->waiting() && t.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QString status() const { return mWindow->FooterField()->mMessage; }

    QTemporaryDir mCertDir;
    QSslCertificate mCertificate;
    std::unique_ptr<ChartServer> mServer;
    RecordingWindow* mWindow = nullptr;
    ChartPage* mPage = nullptr;
};

TEST_F(ChartPageTest, TheRequestAsBuiltBringsAPictureThatIsDrawnFittedAndCentred) {
    useServer();
    EXPECT_EQ(mWindow->ChartTypeButton()->currentData().toString(), QLatin1String("bar"));
    EXPECT_EQ(mWindow->ChartSubTypeButton()->currentData().toString(), QLatin1String("bhs"));
    EXPECT_EQ(mPage->fetcher()->TimeoutMs, 20000);
    generate("SELECT a, b, c FROM s ORDER BY a");
    QWidget* canvas = mWindow->ChartCanvas();
    // The size comes from the canvas as it is laid out now, so the test holds for other window
    // sizes too.
    const QString query = QStringLiteral("?chof=png&cht=bhs&chd=t:1,2,3|4,5,6") +
                          ChartParameters::GetSize(canvas->width(), canvas->height());
    ASSERT_EQ(mServer->requests.size(), 1);
    // On the wire "|" travels as %7C, which the server reads as "|".
    EXPECT_EQ(mServer->requests[0],
              QStringLiteral("GET /chart") + QString(query).replace(u'|', QLatin1String("%7C")) + QStringLiteral(" HTTP/1.1"));
    ASSERT_FALSE(mPage->mChart.isNull()) << status().toStdString();
    EXPECT_EQ(mPage->mChart.size(), QSize(50, 40));
    EXPECT_TRUE(mWindow->ChartGenerateButton()->isEnabled());
    const QImage shown = canvas->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(canvas->width() / 2, canvas->height() / 2)), QColor(Qt::red));
    // The picture is 50 wide and reaches 25 to either side of the centre. White at 40 to the left
    // shows that it was not stretched to fill the canvas.
    EXPECT_EQ(QColor(shown.pixel(canvas->width() / 2 - 40, canvas->height() / 2)), QColor(Qt::white));

    // QR Code offers one sub-type and no settings.
    mWindow->ChartTypeButton()->setCurrentIndex(6);
    // Index 6 is "qr", the last of the seven types.
    EXPECT_FALSE(mWindow->ChartSettingsButton()->isEnabled());
    EXPECT_EQ(mWindow->ChartSubTypeButton()->count(), 1);
    mWindow->ChartTypeButton()->setCurrentIndex(0);
    EXPECT_TRUE(mWindow->ChartSettingsButton()->isEnabled());
}

TEST_F(ChartPageTest, AnErrorReplyIsShownAsPlainText) {
    useServer();
    mServer->mode = ChartServer::Mode::Error;
    generate("SELECT a FROM s");
    EXPECT_TRUE(mPage->mChart.isNull());
    EXPECT_EQ(status(), QLatin1String("Chart server error."));
    const auto boxes = ui.askedOf("message");
    ASSERT_EQ(boxes.size(), 1u);
    // The tags arrive in the box's text as the server sent them, neither stripped nor interpreted.
    EXPECT_EQ(boxes[0].text, QLatin1String("<b>bad chart</b> request"));
}

TEST_F(ChartPageTest, AStalledServerGivesTheWarningAfterTheTimeOut) {
    useServer();
    mServer->mode = ChartServer::Mode::Stall;
    // Far below the default, so that the fetcher gives up well before the 15 seconds of the loop
    // below.
    mPage->fetcher()->TimeoutMs = 400;
    mWindow->ChartEditField()->setText("SELECT a FROM s");
    // Started by hand rather than through generate(), because the button has to be checked while
    // the request is still under way.
    mPage->DoGenerateChart();
    EXPECT_FALSE(mWindow->ChartGenerateButton()->isEnabled()) << "Generate waits with the request";
    QElapsedTimer t;
    t.start();
    while (mPage->waiting() && t.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(status(), QLatin1String("Chart server returned no data."));
    EXPECT_TRUE(mWindow->ChartGenerateButton()->isEnabled());
    EXPECT_TRUE(mPage->mChart.isNull());
}

TEST_F(ChartPageTest, AReplyOverTheCapIsDropped) {
    useServer();
    mServer->mode = ChartServer::Mode::Huge;
    generate("SELECT a FROM s");
    // The same message as for no reply at all: nothing of the partial data is used, although it
    // starts with a whole picture.
    EXPECT_EQ(status(), QLatin1String("Chart server returned no data."));
    EXPECT_TRUE(mPage->mChart.isNull());
}

// The settings window writes dbm's rows; the next request carries them. The picture then
// copies and saves through the canvas's menu.
TEST_F(ChartPageTest, SettingsReachTheRequestAndThePictureSavesAsPNG) {
    useServer();
    // Runs when the button opens the settings window, so it must be queued before the click. It
    // fills in the fields and presses Save as a user would; any other dialog is turned down.
    ui.dialogAnswers.push_back([](QDialog* d) {
        auto* dialog = dynamic_cast<WChartSettings*>(d);
        if (!dialog) return int(QDialog::Rejected);
        dialog->Title1Field->setText("Q&A 2024");
        dialog->AutomaticScalingCheck->setChecked(true);
        dialog->SaveButton->click();
        return dialog->result();
    });
    mWindow->ChartSettingsButton()->click();
    ASSERT_EQ(ui.askedOf("dialog").size(), 1u);
    generate("SELECT a FROM s");
    ASSERT_EQ(mServer->requests.size(), 1);
    // Scaling comes before the title whatever the order of the rows, and the "&" of the title is
    // encoded so that it does not start a new parameter.
    EXPECT_TRUE(mServer->requests[0].contains("&chds=a&chtt=Q%26A+2024")) << mServer->requests[0].toStdString();
    ASSERT_FALSE(mPage->mChart.isNull());

    const QString file = path("mychart.png");
    // The menu choice and the file name are both queued first, since the menu call asks for them
    // one after the other.
    ui.popupAnswers.push_back("Save to Disk...");
    ui.fileAnswers.push_back(file);
    mPage->ChartCanvas_ContextMenu(QPoint(10, 10));
    const auto saves = ui.askedOf("save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].title, QLatin1String("Save Chart"));
    const QImage saved(file, "PNG");
    EXPECT_EQ(saved.size(), QSize(50, 40));

    // After a failed generation the menu offers nothing.
    generate("SELECT a FROM s WHERE 0");
    // The save above has already asked for one menu, so the count is compared before and after
    // instead of with zero.
    const size_t popups = ui.askedOf("popup").size();
    mPage->ChartCanvas_ContextMenu(QPoint(10, 10));
    EXPECT_EQ(ui.askedOf("popup").size(), popups);
}

TEST_F(ChartPageTest, WithoutAServerNothingIsSent) {
    generate("SELECT a FROM s");
    EXPECT_EQ(status(), QLatin1String(ChartPage::kNoServer));
    // Lets a connection that is on its way be accepted, so that the count of 0 means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(mServer->connections, 0);
    EXPECT_FALSE(logText(mWindow).contains("SELECT a FROM s")) << "the query does not run either";
}

TEST_F(ChartPageTest, QueriesThatGiveNothingToDrawSayWhy) {
    useServer();
    generate("SELECT a FROM s WHERE 0");
    EXPECT_EQ(status(), QLatin1String("Chart query returned no data."));
    generate("SELECT nope FROM s");
    EXPECT_EQ(status(), QLatin1String("no such column: nope"));
    // The comma cannot be told from a separator, so the builder refuses the value and its place
    // reaches the footer.
    generate("SELECT 'a,b'");
    EXPECT_TRUE(status().contains("row 1, column 1"));
    // The server was ready all along: the query and its data are checked before a connection is
    // opened.
    EXPECT_EQ(mServer->connections, 0);
}

}  // namespace
