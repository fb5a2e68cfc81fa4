#pragma once
// A page whose panel is not built yet: its controls exist (the window built them from its
// table), but a sheet covering the page names the panel and what is missing, so nothing on
// it pretends to work. The panel's own class replaces it (PageFactory.cpp).

#include <QPointer>

#include "mainwindow/pages/DBPage.h"

class QWidget;

class PlaceholderPage : public DBPage {
public:
    // editorName: the page's code editor among the window's controls (empty for none).
    PlaceholderPage(WDatabase& window, int index, QString title, QString missing, QString editorName);

    void AttachHandlers() override;
    FormattedText* Editor() const override;
    QString Missing() const override { return mMissing; }

    // The sheet over the page (tests read its text).
    QWidget* sheet() const { return mSheet; }

private:
    QString mTitle;
    QString mMissing;
    QString mEditorName;
    QPointer<QWidget> mSheet;
};
