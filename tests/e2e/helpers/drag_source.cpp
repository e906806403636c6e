// SPDX-License-Identifier: GPL-3.0-or-later

// Another program's plain text editor holding some text, all of it
// selected, for dragging onto the prompter. Writes its text to FILE at start
// and after every change, so a test sees what a drop made it delete; creates
// FILE.started once a drag from it has begun, and FILE.ended once it is over
// and acted on.
#include <QApplication>
#include <QFile>
#include <QTextEdit>

namespace {

// Qt's text edit parents the drag to its viewport when it begins and
// deletes it once the drop is answered and the editor has acted on the
// answer.
class DragMarkers : public QObject {
public:
    explicit DragMarkers(QString report) : m_report(std::move(report)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded)
            mark(QStringLiteral(".started"));
        else if (event->type() == QEvent::ChildRemoved)
            mark(QStringLiteral(".ended"));
        return false;
    }

private:
    void mark(const QString& suffix)
    {
        QFile file(m_report + suffix);
        file.open(QIODevice::WriteOnly);
    }

    QString m_report;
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
    DragMarkers markers(report);
    editor.viewport()->installEventFilter(&markers);
    editor.setGeometry(20, 780, 360, 160);
    editor.show();
    return application.exec();
}
