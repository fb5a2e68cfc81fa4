// A test-only window that shows the styled-text editor with the two scroll bars its owner
// hands over, for trying the editor by hand and under Xvfb:
//
//     build/tests/tools/editor_window [page|normal|edit|single] [text file] [lines]
//
// Without a file it shows numbered lines (200 unless given). The control fills the
// window and follows its size. Keys, typing, the mouse, the wheel, drags and the clipboard
// are the control's own.

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTScrollbar.h"
#include "formattedtext/FormattedText.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QFile>
#include <QWidget>
#include <cstdio>

namespace {

class EditorWindow : public QWidget {
public:
    explicit EditorWindow(FTInt mode) {
        setWindowTitle(QStringLiteral("Editor"));
        hBar->resize(100, 15);
        vBar->resize(15, 100);
        editor->GetHorizontalScrollbar = [this] { return hBar; };
        editor->GetVerticalScrollbar = [this] { return vBar; };
        editor->Mode = mode == 3 ? 2 : mode;
        editor->LeftMargin = editor->RightMargin = editor->TopMargin = editor->BottomMargin = 1.0;
        resize(700, 500);
        editor->setGeometry(rect());
        pendingSingle = mode == 3;
    }
    void setContent(const QString& text) {
        editor->open();  // opening empties the document: the text goes in after
        const auto doc = editor->getDoc();
        doc->insertString(text);
        doc->setInsertionPoint(0, 0, false);
        if (pendingSingle) editor->setSingleViewMode(editor->EditViewMargin);
        editor->updateFull();
    }

protected:
    void resizeEvent(QResizeEvent*) override { editor->setGeometry(rect()); }

private:
    FormattedText* editor = new FormattedText(this);
    FTScrollbar* hBar = new FTScrollbar(Qt::Horizontal, this);
    FTScrollbar* vBar = new FTScrollbar(Qt::Vertical, this);
    bool pendingSingle = false;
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
    EditorWindow window(modeOf(args.value(1)));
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
