#pragma once
// The preview's page switch: "index / count" between a previous-page button on the left and
// a next-page button on the right, optionally with a page-select button just left of the
// next one. A press on a button turns one page; a press in the middle (or on the page-select
// button) may open a pop-up list of page numbers, asked through UiService: every page up to
// 30 pages, else the first, the last, the ten on each side of the current one and "Go to
// page...", which asks for a number (a menu of 35,000 items would fill the screen).
//
// The control keeps two numbers only, the page count and the current page (from 1; 0 while
// the count is 0); it does not know the report. Count() set to anything moves the page back
// to 1 (0 for no pages); Index() set stores the number unchecked. Neither raises an event:
// ItemChanged comes only from a press or a choice in the page list.
//
// While PageChanging is set (the host is building or turning pages) every press is ignored.
// The control takes no keys, no wheel and has no contextual menu of its own: a right press
// is its own (the page list), and Qt's context-menu event is not passed to the parent.
//
// Each paint draws into a fresh picture the size of the control (mBufferImage) and copies it in
// one operation, so the control never shows a half-drawn state.

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

struct PopupItem;
class QPainter;

class PreviewPageSwitch : public QWidget {
public:
    explicit PreviewPageSwitch(QWidget* parent = nullptr);
    ~PreviewPageSwitch() override;

    // Public settings; all three start false.
    bool PageChanging = false;
    bool ShowPageSelectButton = false;
    bool ShowPopUp_LeftButtonClick = false;

    // Events to the host.
    std::function<void(qint64 page)> ItemChanged;
    std::function<void()> Open;

    qint64 Count() const { return mShownCount; }
    void setCount(qint64 n);
    qint64 Index() const { return mShownIndex; }
    void setIndex(qint64 n);

    // Press handling with x and y relative to the control; contextual is a right press.
    // Answers whether the press was handled (the framework's MouseDown answer).
    bool Event_MouseDown(int x, int y, bool contextual);

    // The caption as the next paint draws it ("3 / 12").
    QString caption() const;
    // The page list: none for fewer than two pages; one item per page from 1 for up to 30;
    // beyond, page 1, the pages up to ten before and after the current one, the last page
    // (separators where pages are left out), a separator and "Go to page..." (name "goto").
    QList<PopupItem> CustomMenu() const;
    // Paints the whole control through g, whose surface is surfaceWidth x surfaceHeight.
    void draw(QPainter& g, qreal surfaceWidth, qreal surfaceHeight);

    // What the last paint left (tests read them).
    const QImage& buffer() const { return mBufferImage; }
    qint64 centerButtonWidth() const { return mCenterButtonWidth; }
    // Names of the arrow pictures that the last paint drew ("pageUp.jpg" or
    // "pageUpDisabled.jpg"; "pageDown.jpg" or "pageDownDisabled.jpg").
    const QString& nextPicture() const { return mNextPicture; }
    const QString& previousPicture() const { return mPreviousPicture; }

    // The five pictures by name, made once and kept for the run.
    static const QImage& picture(const QString& name);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool IncItemIndex();
    bool DecItemIndex();
    // Pops the page list up at the control's point (x, y); a chosen page becomes the index.
    void openPageList(int x, int y);
    // "Go to page...": the number typed, from 1 to the count; nothing when cancelled, or when
    // the text is no such number (which is said).
    std::optional<qint64> askPageNumber();

    qint64 mCenterButtonWidth = 0;
    qint64 mShownCount = 0;
    qint64 mShownIndex = 0;
    qint64 mLeftButtonWidth = 0;
    qint64 mRightButtonWidth = 0;
    QImage mBufferImage;
    QString mNextPicture;
    QString mPreviousPicture;
    bool mOpened = false;
};
