// A window with one editor control, for trying typing, keys, the mouse and the clipboard
// by hand (under Xvfb too):  build/tests/tools/editor_window [text]
// Never installed.

#include "formattedtext/FormattedText.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Editor"));
    auto* editor = new FormattedText(&window);
    window.setCentralWidget(editor);
    window.resize(700, 500);
    editor->open();
    if (argc > 1) editor->setText(QString::fromLocal8Bit(argv[1]));
    window.show();
    editor->setFocus();
    return app.exec();
}
