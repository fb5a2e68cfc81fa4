#pragma once
// WBLOBPreview: the one floating window that shows a BLOB cell, as a picture when its
// bytes decode as one (scaled down to fit, never enlarged), else as a hex dump of the whole
// value, 16 bytes a line (HexView: it shares the bytes and formats only the lines in
// sight). A value is decoded once, when it arrives; a resize only scales the picture
// again. Every ShowRecord redraws or clears the view, an empty value included. "Save To File" writes the value
// unchanged; "Load From File" replaces it with a file's bytes, writes them to the row at
// once (the value bound as a BLOB, the row id as a checked integer; one ChangeScope
// change, so a transaction the user opened stays open) and shows them.
//
// The window keeps the main window's connection only while that window lives (owner).

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

class ActionBar;
class Database;
class EdgeLocks;
class HexView;
class QLabel;

class WBLOBPreview : public QWidget {
    Q_OBJECT

public:
    // The open viewer, or a new one when none is open.
    static WBLOBPreview& instance();
    // The open viewer without making one.
    static WBLOBPreview* current();

    explicit WBLOBPreview(QWidget* parent = nullptr);

    // owner: the window whose connection db is; the viewer stops using db when it closes.
    void ShowRecord(Database* db, QWidget* owner, const QString& table, const QString& column, const QString& rowid,
                    const QByteArray& value);
    void DoUpdate();
    void SaveToFile();
    // Where Save To File suggests writing: the column's name cleaned to a plain file name,
    // in the user's documents folder (the home folder when there is none).
    static QString SuggestedSavePath(const QString& column);
    void LoadFromFile();

    QString mTableName, mColumnName, mRowID;
    QByteArray mValue;
    QImage mPicture;
    int mCurrentWidth = 0, mCurrentHeight = 0;

    ActionBar* ActionCanvas = nullptr;
    QLabel* PreviewCanvas = nullptr;
    HexView* HexCanvas = nullptr;

    QString label() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void decode();

    Database* mDB = nullptr;
    QPointer<QWidget> mOwner;
    EdgeLocks* mLocks = nullptr;
    QString mLabel;
};
