// A test-only window that shows the styled-text editor with the two scroll bars its owner
// hands over, for trying the editor by hand and under Xvfb:
//
//     build/tests/tools/editor_window [page|normal|edit|single|sql|lua] [text file] [lines]
//
// "sql" and "lua" show the code fields instead (SQLiteEditField with the engine's keywords,
// LuaScriptField with its gutter), soft wrap on, the text set through the field.
// Without a file it shows numbered lines (200 unless given). The control fills the
// window and follows its size. Keys, typing, the mouse, the wheel, drags and the clipboard
// are the control's own. The window's Edit menu goes through the command router to the
// focused control; Insert > Picture puts a test picture in at the caret (resize it by its
// handles, drag it by its body).

#include "editors/LuaScriptField.h"
#include "editors/SQLiteEditField.h"
#include "editors/SQLiteReservedKeywords.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTScrollbar.h"
#include "formattedtext/FormattedText.h"
#include "platform/Fonts.h"

#include "platform/menus/CommandRouter.h"
#include "platform/menus/MenuBar.h"
#include "platform/menus/QtMenuAdapter.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <functional>

namespace {

std::shared_ptr<MenuItem> item(const char* name, const char* caption, const char* shortcut = "") {
    auto entry = std::make_shared<MenuItem>(QString::fromLatin1(name), QString::fromLatin1(caption));
    entry->setShortcut(QString::fromLatin1(shortcut));
    return entry;
}

std::shared_ptr<MenuBar> editorMenus() {
    auto bar = std::make_shared<MenuBar>();
    auto edit = item("EditMenu", "&Edit");
    edit->append(item("EditUndo", "&Undo", "Ctrl+Z"));
    edit->append(item("EditRedo", "&Redo", "Ctrl+Shift+Z"));
    edit->append(item("EditSeparator1", "-"));
    edit->append(item("EditCut", "Cu&t", "Ctrl+X"));
    edit->append(item("EditCopy", "&Copy", "Ctrl+C"));
    edit->append(item("EditPaste", "&Paste", "Ctrl+V"));
    edit->append(item("EditClear", "&Delete"));
    edit->append(item("EditSelectAll", "Select &All", "Ctrl+A"));
    bar->append(edit);
    auto insert = item("InsertMenu", "&Insert");
    insert->append(item("InsertPicture", "&Picture"));
    bar->append(insert);
    return bar;
}

QImage testPicture() {
    QImage image(160, 100, QImage::Format_ARGB32);
    image.fill(QColor(70, 130, 180));
    QPainter p(&image);
    p.setPen(Qt::white);
    p.drawRect(0, 0, 159, 99);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("picture"));
    return image;
}

// The central area: the editor follows its size.
class Holder : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent*) override {
        if (resized) resized();
    }
};

class EditorWindow : public QMainWindow {
public:
    EditorWindow(FTInt mode, const QString& kind) : mEditor(makeEditor(kind, this)) {
        setWindowTitle(QStringLiteral("Editor"));
        setCentralWidget(mHolder);
        mHolder->resized = [this] { mEditor->setGeometry(mHolder->rect()); };
        mEditor->setParent(mHolder);
        mHBar->setParent(mHolder);
        mVBar->setParent(mHolder);
        mMenus = new QtMenuAdapter(editorMenus(), mRouter, this);
        mEditor->addEditMenuHandlers(mRouter);
        mEditor->AllowPictures = true;
        mRouter.addWindowHandler(this, QStringLiteral("InsertPicture"), [this] {
            mEditor->insertPictureWithUndo(testPicture());
            return true;
        });
        mHBar->resize(100, 15);
        mVBar->resize(15, 100);
        mEditor->GetHorizontalScrollbar = [this] { return mHBar; };
        mEditor->GetVerticalScrollbar = [this] { return mVBar; };
        mEditor->Mode = mode == 3 ? 2 : mode;
        mEditor->LeftMargin = mEditor->RightMargin = mEditor->TopMargin = mEditor->BottomMargin = 1.0;
        resize(700, 500);
        mEditor->setGeometry(mHolder->rect());
        mPendingSingle = mode == 3;
    }
    void setContent(const QString& text) {
        if (auto* code = dynamic_cast<CodeEditField*>(mEditor)) {
            code->Softwrap = true;
            if (auto* lua = dynamic_cast<LuaScriptField*>(code)) lua->ShowLineNumbers = true;
            code->open();
            code->setText(text);
            return;
        }
        mEditor->open();  // opening empties the document: the text goes in after
        const auto doc = mEditor->getDoc();
        doc->insertString(text);
        doc->setInsertionPoint(0, 0, false);
        if (mPendingSingle) mEditor->setSingleViewMode(mEditor->EditViewMargin);
        mEditor->updateFull();
    }

private:
    static FormattedText* makeEditor(const QString& kind, QWidget* parent) {
        if (kind == QLatin1String("sql")) {
            SQLiteReservedKeywords::Init();
            return new SQLiteEditField(parent);
        }
        if (kind == QLatin1String("lua")) return new LuaScriptField(parent);
        return new FormattedText(parent);
    }
    CommandRouter mRouter;
    Holder* mHolder = new Holder(this);
    FormattedText* mEditor;
    FTScrollbar* mHBar = new FTScrollbar(Qt::Horizontal, this);
    FTScrollbar* mVBar = new FTScrollbar(Qt::Vertical, this);
    QtMenuAdapter* mMenus = nullptr;
    bool mPendingSingle = false;
};

FTInt modeOf(const QString& name) {
    if (name == QLatin1String("page")) return 0;
    if (name == QLatin1String("edit")) return 2;
    if (name == QLatin1String("single")) return 3;
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Fonts::registerSubstitutions();
    const QStringList args = app.arguments();
    EditorWindow window(modeOf(args.value(1)), args.value(1));
    QString text;
    if (args.size() > 2 && !args.at(2).isEmpty()) {
        QFile file(args.at(2));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(2)));
            return 1;
        }
        text = QString::fromUtf8(file.read(16 * 1024 * 1024)).replace(QLatin1String("\r\n"), QLatin1String("\r"));
        text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    } else {
        const int lines = args.size() > 3 ? std::max(1, args.at(3).toInt()) : 200;
        QStringList numbered;
        for (int i = 1; i <= lines; ++i)
            numbered << QStringLiteral("Line %1: the quick brown fox jumps over the lazy dog.").arg(i);
        text = numbered.join(QLatin1Char('\r'));
    }
    window.setContent(text);
    window.show();
    return app.exec();
}
