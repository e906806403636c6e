// Another program's plain text editor holding some text, all of it
// selected, for dragging onto the prompter. Writes its text to FILE at start
// and after every change, so a test sees what a drop made it delete, and
// creates FILE.ended once a drag from it is over and acted on.
#include <QApplication>
#include <QFile>
#include <QTextEdit>

namespace {

// Qt's text edit parents the drag to its viewport and deletes it once the
// drop is answered and the editor has acted on the answer.
class DragEnd : public QObject {
public:
    explicit DragEnd(QString marker) : m_marker(std::move(marker)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildRemoved) {
            QFile file(m_marker);
            file.open(QIODevice::WriteOnly);
        }
        return false;
    }

private:
    QString m_marker;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 3) {
        qWarning("usage: %s TEXT FILE", argv[0]);
        return 2;
    }
    const QString report = QString::fromLocal8Bit(argv[2]);
    QTextEdit editor;
    editor.setAcceptRichText(false);
    editor.setWindowTitle(QStringLiteral("fuente"));
    editor.setPlainText(QString::fromUtf8(argv[1]));
    editor.selectAll();
    const auto write = [&] {
        QFile file(report + QStringLiteral(".new"));
        if (file.open(QIODevice::WriteOnly))
            file.write(editor.toPlainText().toUtf8());
        file.close();
        QFile::remove(report);
        file.rename(report);
    };
    QObject::connect(&editor, &QTextEdit::textChanged, write);
    write();
    DragEnd dragEnd(report + QStringLiteral(".ended"));
    editor.viewport()->installEventFilter(&dragEnd);
    editor.setGeometry(20, 780, 360, 160);
    editor.show();
    return application.exec();
}
