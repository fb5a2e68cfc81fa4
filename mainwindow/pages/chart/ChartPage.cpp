/*
 * Turns a query's rows into a request to a chart server and shows the picture that comes back.
 * DoGenerateChart runs the query, has ChartParameters and ChartRequest build the URL, and hands it
 * to the fetcher. The reply comes later through replyArrived, which fills mChart, the picture that
 * painting, copying and saving share. While the fetcher is busy, neither typing nor a second call
 * can start another request.
 */
#include "mainwindow/pages/chart/ChartPage.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>

#include "app/util/PictureHelpers.h"
#include "editors/CodeEditField.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/chart/ChartRequest.h"
#include "mainwindow/pages/chart/ChartParameters.h"
#include "mainwindow/pages/chart/WChartSettings.h"
#include "platform/UiService.h"
#include "platform/db/OpenDatabases.h"
#include "platform/db/SQLite3Database.h"

namespace {

// Paints the canvas and opens its context menu for the page.
class CanvasFilter : public QObject {
public:
    CanvasFilter(ChartPage& page, QObject* parent) : QObject(parent), mPage(page) {}
    // Returning true ends the handling of an event, so the canvas's own paint and menu code does
    // not run after the page's. The cast holds because the filter is installed on the canvas
    // alone. A QPainter on a widget is valid only during its paint event, so it is made here and
    // ends with the block.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* canvas = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint) {
            QPainter g(canvas);
            mPage.ChartCanvas_Paint(g, canvas->width(), canvas->height());
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            mPage.ChartCanvas_ContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        return false;
    }

private:
    ChartPage& mPage;
};

const QColor kChartFrame = QColor::fromRgb(0xC3, 0xC3, 0xC3);

}  // namespace

ChartPage::ChartPage(WDatabase& window) : DBPage(window, WDatabase::kPageChart) {}

// The fetcher lives with the canvas, which may outlast the page by a moment.
ChartPage::~ChartPage() {
    // Finished captures this page, so it is cleared to keep a late reply from calling into a
    // destroyed object. mFetcher is a QPointer and reads null if the canvas went first.
    if (mFetcher) mFetcher->Finished = nullptr;
}

void ChartPage::AttachHandlers() {
    QComboBox* types = mWindow.ChartTypeButton();
    QObject::connect(types, &QComboBox::currentIndexChanged, types, [this] { ChartTypeButton_Change(); });
    QObject::connect(mWindow.ChartSettingsButton(), &QPushButton::clicked, mWindow.ChartSettingsButton(),
                     [this] { ChartSettingsButton_Action(); });
    QObject::connect(mWindow.ChartGenerateButton(), &QPushButton::clicked, mWindow.ChartGenerateButton(),
                     [this] { DoGenerateChart(); });
    mWindow.ChartEditField()->TextChanged = [this](FormattedText&) { ChartEditField_TextChanged(); };
    QWidget* canvas = mWindow.ChartCanvas();
    // The canvas owns the filter as its QObject parent, so the page does not delete it.
    mCanvasFilter = new CanvasFilter(*this, canvas);
    canvas->installEventFilter(mCanvasFilter);
    canvas->setContextMenuPolicy(Qt::DefaultContextMenu);
    // The fetcher goes with the canvas, so a closing window drops a waiting request.
    mFetcher = new ChartFetcher(canvas);
    // The QPointer is null once the window is gone, and a reply that arrives then is ignored.
    mFetcher->Finished = [this, window = QPointer<WDatabase>(&mWindow)](const QByteArray& body, int status) {
        if (window) replyArrived(body, status);
    };
}

void ChartPage::Open() {
    FormattedText* field = mWindow.ChartEditField();
    field->Mode = 2;  // soft wrap
    field->update(true, true);
    QStringList names, codes;
    QList<QImage> pictures;
    ChartParameters::GetChartTypes(names, codes, pictures);
    QComboBox* types = mWindow.ChartTypeButton();
    // clear and the first addItem each change the current index and would run
    // ChartTypeButton_Change on a half-filled list. The signals stay blocked, and the handler is
    // called once by hand at the end.
    const QSignalBlocker blocker(types);
    types->clear();
    for (int i = 0; i < names.size(); ++i) types->addItem(names[i], codes[i]);
    types->setCurrentIndex(0);
    ChartTypeButton_Change();
}

FormattedText* ChartPage::Editor() const { return mWindow.ChartEditField(); }

// The item data is the type's code, which in the type table equals the key that the sub-types are
// filed under, so it serves directly as the lookup key. "pie" fills the second list with 2D, 3D
// and Concentric.
void ChartPage::ChartTypeButton_Change() {
    const QString key = mWindow.ChartTypeButton()->currentData().toString();
    // The QR type is the one for which the settings dialog is not offered.
    mWindow.ChartSettingsButton()->setEnabled(key != QLatin1String("qr"));
    QStringList names, codes;
    QList<QImage> pictures;
    ChartParameters::GetChartSubTypes(key, names, codes, pictures);
    QComboBox* sub = mWindow.ChartSubTypeButton();
    sub->clear();
    for (int i = 0; i < names.size(); ++i) sub->addItem(names[i], codes[i]);
    sub->setCurrentIndex(0);
}

void ChartPage::ChartSettingsButton_Action() {
    WChartSettings dialog(mWindow.ChartTypeButton()->currentData().toString(), mWindow.dbm.get(), &mWindow);
    UiService::instance().runDialog(&dialog);
}

void ChartPage::ChartEditField_TextChanged() {
    if (waiting()) return;  // Generate stays off until the reply is in
    // Every keystroke comes here: the field tells emptiness without making its whole text,
    // which is taken only when the chart is generated.
    mWindow.ChartGenerateButton()->setEnabled(!mWindow.ChartEditField()->isEmpty());
}

bool ChartPage::waiting() const { return mFetcher && mFetcher->IsFetching(); }

void ChartPage::DoGenerateChart() {
    if (waiting()) return;
    // Dropped before the checks below, so every early return after this leaves no old picture to
    // copy or save.
    mChart = QImage();
    const QString sql = mWindow.ChartEditField()->text();
    if (sql.isEmpty()) {
        if (mWindow.SystemBeep) mWindow.SystemBeep();
        return;
    }
    // Without a server nothing runs and nothing is sent.
    const QString server = ChartRequest::Server();
    if (server.isEmpty()) {
        mWindow.SetStatusMessage(QString::fromLatin1(kNoServer), WDatabase::kStatusWarning);
        return;
    }
    if (!mWindow.db) return;
    const auto rs = mWindow.db->SQLSelect(sql);
    if (mWindow.db->Error()) {
        mWindow.SetStatusMessage(mWindow.db->ErrorMessage(), WDatabase::kStatusError);
        return;
    }
    // Must come before GetDataPoint, which walks the result to its end. A result already past its
    // last row here had no rows at all.
    if (!rs || rs->AfterLastRow()) {
        mWindow.SetStatusMessage(QStringLiteral("Chart query returned no data."), WDatabase::kStatusWarning);
        return;
    }
    const QString subType = mWindow.ChartSubTypeButton()->currentData().toString();
    QString problem;
    const QString data = ChartParameters::GetDataPoint(*rs, &problem);
    // The problem text, not the data, tells whether the rows could be sent.
    if (!problem.isEmpty()) {
        mWindow.SetStatusMessage(problem, WDatabase::kStatusWarning);
        return;
    }
    const QWidget* canvas = mWindow.ChartCanvas();
    // The size is read from the canvas as it is now; if the window is resized before the reply
    // comes, ChartCanvas_Paint adapts the picture.
    const QString size = ChartParameters::GetSize(canvas->width(), canvas->height());
    // Without a dbm the request goes out with an empty list of settings.
    const QList<ChartRequest::Setting> settings =
        mWindow.dbm ? ChartRequest::ReadSettings(*mWindow.dbm) : QList<ChartRequest::Setting>();
    QString why;
    const QUrl url = ChartRequest::Url(server, ChartRequest::QueryText(subType, data, size, settings), &why);
    if (!url.isValid()) {
        mWindow.SetStatusMessage(why, WDatabase::kStatusWarning);
        return;
    }
    mLastRequest = url;
    // Switched off before Get, so that replyArrived, however soon it comes, is the last to set the
    // button.
    mWindow.ChartGenerateButton()->setEnabled(false);
    mFetcher->Get(url);
}

// The status code is not used: the body alone decides between a picture, no data and a server
// error.
void ChartPage::replyArrived(const QByteArray& body, int) {
    // Read from the field again, because edits made during the wait did not touch the button.
    mWindow.ChartGenerateButton()->setEnabled(!mWindow.ChartEditField()->isEmpty());
    if (body.isEmpty()) {
        mWindow.SetStatusMessage(QStringLiteral("Chart server returned no data."), WDatabase::kStatusWarning);
        return;
    }
    // fromData gives a null image when the body is not a readable picture. The canvas is scheduled
    // for repainting either way, before the message box opens.
    mChart = QImage::fromData(body);
    mWindow.ChartCanvas()->update();
    if (!mChart.isNull()) return;
    mWindow.SetStatusMessage(QStringLiteral("Chart server error."), WDatabase::kStatusWarning);
    MessageBoxRequest box;
    box.title = QStringLiteral("Chart server error.");
    // The body is then taken to be the server's message, and at most its first 4000 bytes are
    // shown. A character cut in half at that point becomes a replacement character.
    box.text = QString::fromUtf8(body.left(4000));
    box.icon = MessageBoxRequest::Warning;
    UiService::instance().messageBox(&mWindow, box);
}

void ChartPage::ChartCanvas_Paint(QPainter& g, int width, int height) const {
    if (!mChart.isNull()) {
        g.fillRect(0, 0, width, height, Qt::white);
        // Pictures are only ever scaled down; a smaller one keeps its size and is centred, so 500
        // pixels in a canvas of 600 start at x = 50.
        const QImage shown = mChart.width() > width || mChart.height() > height
                                 ? Utils::SimpleScalePicture(mChart, width, height)
                                 : mChart;
        if (!shown.isNull()) g.drawImage((width - shown.width()) / 2, (height - shown.height()) / 2, shown);
    }
    g.setPen(kChartFrame);
    g.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the given width and height, so without the -
    // 1 the right and bottom lines would fall outside the canvas.
    g.drawRect(0, 0, width - 1, height - 1);
}

void ChartPage::ChartCanvas_ContextMenu(const QPoint& globalPos) {
    if (mChart.isNull()) return;
    UiService& ui = UiService::instance();
    const auto chosen = ui.popupMenu(mWindow.ChartCanvas(), globalPos,
                                     {PopupItem{QStringLiteral("Copy to Clipboard"), QStringLiteral("Copy to Clipboard")},
                                      PopupItem{QStringLiteral("Save to Disk..."), QStringLiteral("Save to Disk...")}});
    if (!chosen) return;
    // The choice is recognised by its menu text, so the labels above and the comparisons here must
    // change together.
    if (chosen->text == QLatin1String("Copy to Clipboard")) {
        QGuiApplication::clipboard()->setImage(mChart);
        return;
    }
    if (chosen->text != QLatin1String("Save to Disk...")) return;
    const QString file = ui.chooseSaveFile(&mWindow, QStringLiteral("Save Chart"), QStringLiteral("mychart.png"),
                                           QStringLiteral("image/png (*.png)"));
    if (file.isEmpty()) return;
    // Asked before the file is opened: a non-empty answer is the reason not to write there, and
    // the target stays untouched.
    if (const QString refusal = OpenDatabases::WriteRefusal(file); !refusal.isEmpty()) {
        mWindow.SetStatusMessage(refusal, WDatabase::kStatusError);
        return;
    }
    // Written beside the target and renamed over it: a failure leaves an old file whole.
    QSaveFile out(file);
    // The three steps stop at the first failure. If the PNG cannot be written, commit is not
    // reached and QSaveFile discards its temporary file.
    if (!out.open(QIODevice::WriteOnly) || !mChart.save(&out, "PNG") || !out.commit())
        mWindow.SetStatusMessage(QStringLiteral("The chart could not be saved to ") + file + u'.',
                                 WDatabase::kStatusError);
}
