// The details of the selected object: its columns in the details list (striped rows, bold
// names, constraint badges with their names on hover), the headings above the list, its
// stored statement in the read-only field below, and the splitter between the two.

#include "mainwindow/pages/design/DesignPage.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "app/dialogs/Dialogs.h"
#include "app/util/ExtrasText.h"
#include "controls/chrome/ActionBar.h"
#include "controls/chrome/HeaderListBox.h"
#include "controls/chrome/Splitter.h"
#include "editors/CodeEditField.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/DisplayReads.h"
#include "platform/EdgeLocks.h"
#include "platform/Text.h"
#include "platform/db/Database.h"
#include "schema/DatabaseExtensions.h"

namespace {

const QColor kEvenRow(0xED, 0xF3, 0xFE);
const QColor kOddRow(0xFF, 0xFF, 0xFF);
constexpr int kTextInset = 4;

// Kinds 1 and 9 have the Constraints column. The painter, the tool tips and the column setup all
// ask this one function, so that they agree on what the third column holds.
bool showsBadges(qint64 kind) { return kind == 1 || kind == 9; }

// Paints the cells: the stripe, then bold names, badges in the third column of a table,
// plain text elsewhere.
class DetailsDelegate : public QStyledItemDelegate {
public:
    DetailsDelegate(HeaderListBox* header, QObject* parent) : QStyledItemDelegate(parent), mHeader(header) {}

    // Paints the cell completely without calling the base class, so stripe, selection and text
    // colour have to be handled here.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int row = index.row(), column = index.column();
        const bool selected = option.state & QStyle::State_Selected;
        // The badge branch moves the origin and sets a clip, the other changes font and pen.
        // Without the matching restore these would carry over into the next cell.
        p->save();
        p->fillRect(option.rect, row % 2 == 0 ? kEvenRow : kOddRow);
        if (selected) p->fillRect(option.rect, option.palette.highlight());
        const QString text = index.data().toString();
        // The kind is read from the header at each painting, so one delegate serves every kind of
        // object and needs no change when the selection does.
        if (column == 2 && mHeader && showsBadges(mHeader->Tag) && row < index.model()->rowCount()) {
            // Draw gets only a height and the flags, so the origin is moved to the cell's corner
            // first; the clip keeps badges that do not fit out of the neighbouring area.
            p->translate(option.rect.topLeft());
            p->setClipRect(QRect(0, 0, option.rect.width(), option.rect.height()));
            Constraint::Draw(*p, option.rect.height(), DesignPage::FlagsFromText(text));
        } else {
            QFont font = option.font;
            font.setBold(column == 0);
            p->setFont(font);
            p->setPen(selected ? option.palette.highlightedText().color() : QColor(Qt::black));
            // Text is cut to the same rectangle it is drawn in. A cell 100 wide leaves 94 for
            // text, 4 being taken on the left and 2 on the right.
            const QRect r = option.rect.adjusted(kTextInset, 0, -2, 0);
            p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(font).elidedText(text, Qt::ElideRight, r.width()));
        }
        p->restore();
    }

private:
    // A guarded pointer: it turns null if the header is destroyed before the list, and paint then
    // falls back to plain text.
    QPointer<HeaderListBox> mHeader;
};

// The list's pointer events and size changes, handed to the page.
class DetailsEvents : public QObject {
public:
    // The list is the parent, so the filter is deleted together with the widget it watches.
    DetailsEvents(DesignPage& page, QTableWidget* list, std::function<void()> resized)
        : QObject(list), mPage(page), mResized(std::move(resized)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            mPage.DesignDetailsListBox_MouseMove(at.x(), at.y());
            break;
        }
        case QEvent::Leave: mPage.DesignDetailsListBox_MouseExit(); break;
        // Returning true ends the event here, so the list's own double-click handling does not run
        // as well.
        case QEvent::MouseButtonDblClick:
            mPage.DesignDetailsListBox_DoubleClick();
            return true;
        // The event still goes on to the list; only the percentage widths are worked out anew from
        // the changed size.
        case QEvent::Resize: mResized(); break;
        case QEvent::ToolTip: return true;  // the badges' names are the page's own tool tips
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    DesignPage& mPage;
    std::function<void()> mResized;
};

// What a refusal of an object's statement says was not opened.
QString statementOf(const QString& name) { return QStringLiteral("The statement of \u201C%1\u201D").arg(name); }

}  // namespace

QTableWidget* DesignPage::details() const { return mWindow.DesignDetailsListBox(); }

void DesignPage::attachDetails() {
    QTableWidget* list = details();
    HeaderListBox* header = mWindow.DesignDetailsListBoxHeader();
    // A view does not take ownership of its delegate, so the list is also given as its parent,
    // which deletes it.
    list->setItemDelegate(new DetailsDelegate(header, list));
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);  // not resizable by the user
    // Without tracking, move events arrive only while a button is held, and the badge names would
    // not show on plain hovering.
    list->viewport()->setMouseTracking(true);
    auto* events = new DetailsEvents(*this, list, [this] { applyColumnWidths(); });
    // In a scrolling view the mouse events go to the viewport and not to the list itself, so the
    // filter has to be on the viewport too.
    list->viewport()->installEventFilter(events);
    list->installEventFilter(events);
    // The header is the connection's context object, so the connection ends when the header is
    // destroyed and the lambda cannot touch a dead pointer.
    QObject::connect(list->horizontalHeader(), &QHeaderView::sectionResized, header, [header] { header->update(); });
    mWindow.DesignSplitter()->Moved = [this](int distance) { DesignSplitter_Moved(distance); };
}

// ---- what is shown ----------------------------------------------------------------------

void DesignPage::ClearDesignDetailsListbox() {
    ActionBar* bar = mWindow.DesignActionBar();
    bar->RemoveButtonEnabled = false;
    bar->update();
    mWindow.DesignEditField()->setText(QString());
    mWindow.DesignDetailsListBoxHeader()->Reset(true);
    // Only the rows go. The column count stays until the next object with columns sets its own.
    details()->setRowCount(0);
}

void DesignPage::SelectDesignListBox(const QString& name, qint64 kind, const QString& rowid) {
    Database* db = mWindow.db.get();
    ActionBar* bar = mWindow.DesignActionBar();
    // Everything of the previous object is emptied before anything is read. Each early return
    // below, for a closed database or a failed read, therefore leaves blank details and not those
    // of another object.
    bar->RemoveButtonEnabled = true;
    bar->update();
    HeaderListBox* header = mWindow.DesignDetailsListBoxHeader();
    header->Reset(true);
    QTableWidget* list = details();
    list->setRowCount(0);
    list->scrollToTop();
    CodeEditField* field = mWindow.DesignEditField();
    field->setText(QString());
    // Kind, name and rowid of the shown object are noted before the first return, since a
    // double-click on the list takes them from here even if no details could be read.
    header->Tag = kind;
    header->Tag2 = name;
    mShownRowID = rowid;
    if (!db) return;

    // Statements, saved queries and notes come from the file: past the editor's paste limits
    // they are not shown, and a message says which and why.
    if (kind == 4) {
        // A trigger has no columns to list, so only its statement is fetched and the list stays
        // empty.
        field->setTextWithinLimits(
            Quietly(mWindow, [&] { return DatabaseExtensions::GetRawSQL(*db, name, QString(), false); }),
            statementOf(name), QStringLiteral("Design"));
        return;
    }
    if (kind == 6 || kind == 7) {
        const ExtrasText::Entry entry = Quietly(mWindow, [&] { return ExtrasText::Read(*db, rowid); });
        // A reason in why means the text was held back. It goes into the message and neither the
        // field nor the note window is filled.
        if (!entry.why.isEmpty()) {
            FormattedText::refuseOpening(&mWindow, QStringLiteral("Design"), entry.described(), entry.why);
            return;
        }
        // Saved SQL is shown in the field below. A note opens in its own window instead, and the
        // field stays empty.
        if (kind == 6) {
            field->setText(entry.value);
            return;
        }
        MainWindowHooks::need(MainWindowHooks::instance().ShowStickyNote, "ShowStickyNote")(mWindow, entry.name,
                                                                                            entry.value, rowid);
        return;
    }

    const TableDetailsPtr record = Quietly(mWindow, [&] {
        return kind == 3 ? DatabaseExtensions::GetIndexDetails(*db, name)
                         : DatabaseExtensions::GetTableDetails(*db, name, kind);
    });
    if (!record) {
        Dialogs::ShowError(kind == 3 ? QStringLiteral("Index Details Error") : QStringLiteral("Table Details Error"),
                           db->ErrorMessage(), &mWindow);
        return;
    }
    // Stays empty for a kind without a column layout; SetHeader is then not called.
    QString headings;
    if (showsBadges(kind)) {
        mColumnWidths = QStringLiteral("32%,100,240");
        headings = QStringLiteral("Name,Type,Constraints");
        list->setColumnCount(3);
    } else if (kind == 3) {
        mColumnWidths = QStringLiteral("32%,170,170");
        headings = QStringLiteral("Name,Index Position,Table Position");
        list->setColumnCount(3);
    } else if (kind == 2) {
        mColumnWidths = QStringLiteral("32%,200");
        headings = QStringLiteral("Name,Type");
        list->setColumnCount(2);
    }
    // Comes after setColumnCount, because widths are applied only to columns that exist.
    applyColumnWidths();
    const int rows = int(record->NumFields);
    list->setRowCount(rows);
    // Text for a column the list does not have is dropped before an item is created. The table
    // takes ownership of the items it is given.
    auto cell = [list](int row, int column, const QString& text) {
        if (column < list->columnCount()) list->setItem(row, column, new QTableWidgetItem(text));
    };
    for (int i = 0; i < rows; ++i) {
        cell(i, 0, record->Name.value(i));
        if (kind == 3) {
            cell(i, 1, Text::formatIntegerC(record->IndexRank.value(i)));
            cell(i, 2, Text::formatIntegerC(record->TableRank.value(i)));
        } else {
            cell(i, 1, record->Type.value(i).toUpper());
            // The constraints are stored as the cell's text, fields separated by a bar. The
            // delegate turns them back into flags with FlagsFromText when it paints, so both sides
            // must keep the same order.
            if (showsBadges(kind)) cell(i, 2, record->GetConstraints(i));
        }
    }
    if (!headings.isEmpty()) header->SetHeader(headings, list);
    field->setTextWithinLimits(record->RawSQL, statementOf(name), QStringLiteral("Design"));
}

// ---- column widths ----------------------------------------------------------------------

QList<int> DesignPage::ColumnWidths(const QString& widths, int listWidth) {
    // Turns a list such as "32%,100,240" into pixels. For a list 600 wide that gives 192, 100 and
    // 240. The widths are not adjusted to add up to the list's width.
    QList<int> out;
    for (const QString& part : widths.split(u',', Qt::SkipEmptyParts)) {
        const QString w = part.trimmed();
        bool ok = false;
        if (w.endsWith(u'%')) {
            const double percent = Text::parseNumberC(w.left(w.size() - 1), &ok);
            // The fraction is cut off, so 32% of 605 is 193. A part that cannot be read becomes 0
            // and keeps its place, so the widths after it still meet their own columns; an empty
            // part is skipped and does not.
            out << (ok ? int(listWidth * percent / 100.0) : 0);
        } else {
            const int pixels = w.toInt(&ok);
            out << (ok ? pixels : 0);
        }
    }
    return out;
}

// A width in percent follows the list's width; the last column takes what is left.
void DesignPage::applyColumnWidths() {
    QTableWidget* list = details();
    const QList<int> widths = ColumnWidths(mColumnWidths, list->viewport()->width());
    // The shorter of the two counts ends the loop, so an empty mColumnWidths changes nothing.
    for (int i = 0; i < widths.size() && i < list->columnCount(); ++i) list->setColumnWidth(i, widths[i]);
    mWindow.DesignDetailsListBoxHeader()->update();
}

// ---- badges -------------------------------------------------------------------------------

Constraint::Flags DesignPage::FlagsFromText(const QString& text) {
    // All flags start as false, and the loop stops at the shorter of flags and fields. Missing
    // fields stay false and surplus ones are ignored.
    Constraint::Flags flags{};
    const QStringList fields = text.split(u'|');
    for (std::size_t i = 0; i < flags.size() && qsizetype(i) < fields.size(); ++i) {
        bool ok = false;
        const double value = Text::parseNumberC(fields[qsizetype(i)], &ok);
        // Only the number 1 sets a flag: "1|0|1" sets the first and third, while an empty field, a
        // word or a 2 leaves its flag false.
        flags[i] = ok && value == 1.0;
    }
    return flags;
}

void DesignPage::DesignDetailsListBox_MouseMove(int x, int y) {
    if (!showsBadges(mWindow.DesignDetailsListBoxHeader()->Tag)) return;
    QTableWidget* list = details();
    const int w0 = list->columnWidth(0);
    const int w1 = list->columnCount() > 1 ? list->columnWidth(1) : 0;
    const int row = list->rowAt(y);
    // rowAt gives -1 below the last row. There, and over the first two columns, the tip is
    // cleared, so that a badge's name does not linger after the pointer has left it.
    if (x < w0 + w1 || row < 0 || row >= list->rowCount()) {
        mWindow.TooltipSet(QString());
        return;
    }
    // The position is made relative to the third column less 11 pixels. With columns of 192 and
    // 100, x = 303 becomes 0; smaller x inside the column gives negative values, down to -11.
    mWindow.TooltipSet(Constraint::TagByX(x - w0 - w1 - 11));
}

void DesignPage::DesignDetailsListBox_MouseExit() { mWindow.TooltipSet(QString()); }

void DesignPage::DesignDetailsListBox_DoubleClick() {
    // The header holds what SelectDesignListBox noted last. DoModifyStruct does nothing for kinds
    // whose window cannot open an existing object, so a double-click on an index's columns has no
    // effect.
    HeaderListBox* header = mWindow.DesignDetailsListBoxHeader();
    // The shown saved SQL's rowid goes with it, so its window opens on that row.
    DoModifyStruct(header->Tag2, header->Tag, header->Tag == 6 ? mShownRowID : QString());
}

// ---- splitter and statement field -------------------------------------------------------

void DesignPage::DesignSplitter_Open() {
    Splitter* splitter = mWindow.DesignSplitter();
    splitter->Attach(details(), false);
    splitter->Attach(mWindow.DesignEditField(), false);
}

// The splitter moved the list and the field: their new places are their edge locks' base.
void DesignPage::DesignSplitter_Moved(int) {
    // The edge locks belong to the page widget. The three controls already stand in their new
    // places, so rebase is enough; without it the next resize would start from the places they had
    // before the drag.
    QWidget* page = mWindow.DBPagePanel()->widget(index());
    EdgeLocks& locks = mWindow.locksOf(page);
    for (QWidget* w : {static_cast<QWidget*>(details()), static_cast<QWidget*>(mWindow.DesignEditField()),
                       static_cast<QWidget*>(mWindow.DesignSplitter())})
        locks.rebase(w);
    mWindow.DesignEditField()->updateFull();
}

// Long lines wrap at the field's width: the edit view.
void DesignPage::DesignEditField_Open() {
    CodeEditField* field = mWindow.DesignEditField();
    field->Mode = 2;
    field->update(true, true);
}
