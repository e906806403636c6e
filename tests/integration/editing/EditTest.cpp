// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"
#include "editing/Counter.h"
#include "platform/system/Sound.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Views.h"
#include "storage/ScriptFile.h"
#include "support/Sandbox.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// One character to the reader but two UTF-16 units, so it takes two of the 5,000 and a cut can
// fall inside it.
const QString kAstral = QString::fromUcs4(U"\U0001F600");

// textCursor() returns a copy, so the view's caret moves only when setTextCursor() hands the copy
// back.
void moveCaretToEnd(TextView* view)
{
    QTextCursor cursor = view->textCursor();
    cursor.movePosition(QTextCursor::End);
    view->setTextCursor(cursor);
}

// Selects the units from "from" up to but not including "to". The first setPosition() moves anchor
// and caret together, the second leaves the anchor behind. Equal positions give a bare caret and
// no selection.
void select(TextView* view, int from, int to)
{
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
}

} // namespace

class EditTest : public Sandbox {
protected:
    // Launches an app on the given script and returns it in edit mode with the caret at the end,
    // so that keys and pastes append. The file has to be written first, because launch() reads it.
    std::unique_ptr<App> editing(const QString& script, const QStringList& arguments = {})
    {
        writeFile(scriptPath(), script.toUtf8());
        auto app = launch(arguments);
        app->controlBar().editButton()->click();
        // An EXPECT, because the fatal ASSERT macros can be used only in functions that return
        // void.
        EXPECT_FALSE(app->playback().scrollView()->textView()->isReadOnly());
        moveCaretToEnd(app->playback().scrollView()->textView());
        return app;
    }
    // Reads the file again on each call, so a test can compare it with the view after every single
    // edit.
    QString onDisk() const { return QString::fromUtf8(readFile(scriptPath())); }
    // Goes through the system clipboard and the real key, so the view's own paste handling, with
    // its limit and beep, is what runs. It replaces whatever the clipboard held.
    void paste(App& app, const QString& text)
    {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(app.playback().scrollView()->textView(), Qt::Key_V, Qt::ControlModifier);
    }
    // Drags text from another application over the script and drops it.
    // The source offers a copy or a move and proposes the move (here
    // through Shift, which proposes a move on every platform). Returns the
    // answers to the last move and to the drop as the source sees them:
    // the action, or IgnoreAction when the view would not take it.
    std::pair<Qt::DropAction, Qt::DropAction> drop(App& app, const QString& text)
    {
        // The events below keep only a pointer to this object, so it must outlive them.
        // sendEvent() delivers at once, which makes a local variable enough.
        QMimeData data;
        data.setText(text);
        const QPoint at = app.playback().scrollView()->textView()->viewport()->rect().center();
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        // A drag reaches a widget as enter, then move, then drop, and the view may refuse at each
        // stage. The events go to the viewport, which receives the input of a scroll area, and the
        // point is in its coordinates.
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(app.playback().scrollView()->textView()->viewport(), &enter);
        QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(app.playback().scrollView()->textView()->viewport(), &move);
        QDropEvent event(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        // Makes sure that a move is what the source proposes. Otherwise a copy in the answer could
        // be the proposal itself and not the view's decision.
        EXPECT_EQ(event.proposedAction(), Qt::MoveAction);
        QApplication::sendEvent(app.playback().scrollView()->textView()->viewport(), &event);
        // Acceptance is checked first, because an event carries a drop action even when it has
        // been refused.
        return {move.isAccepted() ? move.dropAction() : Qt::IgnoreAction,
                event.isAccepted() ? event.dropAction() : Qt::IgnoreAction};
    }
};

TEST_F(EditTest, TypingUpToTheLimitAndOneMore)
{
    const auto app = editing(QString(4999, u'a'));
    // The checks use the difference from this value, so beeps counted earlier do not matter.
    const int beeps = platform::beepCount();
    QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral("b"));
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText().size(), 5000);
    EXPECT_EQ(onDisk(), app->playback().scrollView()->textView()->toPlainText())
        << "every change is saved at once";
    EXPECT_EQ(platform::beepCount(), beeps);

    // The script is full, so this key must change nothing and beep once. The counter and the
    // notice then show the state at exactly 5,000.
    QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral("c"));
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText().size(), 5000);
    EXPECT_EQ(platform::beepCount(), beeps + 1);
    EXPECT_EQ(app->editMode().counter()->text(), QStringLiteral(" 5.000 / 5.000 caracteres "));
    EXPECT_EQ(app->editMode().counter()->textColor(), counter::forLength(5000, true).color);
    EXPECT_FALSE(app->editMode().counter()->isHidden());
    EXPECT_FALSE(app->editMode().moreButton()->isHidden());

    // Deleting always works and hides the notice.
    QTest::keyClick(app->playback().scrollView()->textView(), Qt::Key_Backspace);
    EXPECT_EQ(onDisk().size(), 4999);
    EXPECT_TRUE(app->editMode().moreButton()->isHidden());
}

TEST_F(EditTest, APasteThatDoesNotFitIsShortenedWithOneBeep)
{
    const auto app = editing(QString(4800, u'a'));
    const int beeps = platform::beepCount();
    // 5000 - 4800 leaves room for 200 of the 300 units. The start of the paste goes in, and the
    // 100 units lost cost one beep, not one each.
    paste(*app, QString(300, u'p'));
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText(),
              QString(4800, u'a') + QString(200, u'p'));
    EXPECT_EQ(onDisk().size(), 5000);
    EXPECT_EQ(platform::beepCount(), beeps + 1);

    // Into a full script only a beep.
    paste(*app, QStringLiteral("x"));
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText().size(), 5000);
    EXPECT_EQ(platform::beepCount(), beeps + 2);
}

TEST_F(EditTest, ADropReportsAMoveOnlyWhenAllOfItWentIn)
{
    struct Case {
        const char* name;
        int length;
        Qt::DropAction action;
        int inserted;
    };
    // A source that is told "move" deletes its own text. With room for 10 of the 22 units, that
    // answer would destroy the other 12, so the view has to answer "copy". A full script takes
    // nothing and must refuse.
    const Case cases[] = {
        {"room for all of it: a move", 4000, Qt::MoveAction, 22},
        {"room for 10: shortened, a copy", 4990, Qt::CopyAction, 10},
        {"a full script: refused", 5000, Qt::IgnoreAction, 0},
    };
    const QString dragged = QString(22, u'd');
    for (const Case& c : cases) {
        const auto app = editing(QString(c.length, u'a'));
        const int beeps = platform::beepCount();
        const auto [moved, dropped] = drop(*app, dragged);
        // The answer while hovering must already equal the answer to the drop, so the source is
        // not promised a move that the drop then turns into a copy.
        EXPECT_EQ(moved, c.action) << c.name;
        EXPECT_EQ(dropped, c.action) << c.name;
        EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText().count(u'd'), c.inserted)
            << c.name;
        EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText().size(),
                  c.length + c.inserted)
            << c.name;
        EXPECT_EQ(onDisk(), app->playback().scrollView()->textView()->toPlainText()) << c.name;
        // One beep for the whole gesture when anything was left out, so the enter and move events
        // must stay silent.
        EXPECT_EQ(platform::beepCount(), beeps + (c.inserted < 22 ? 1 : 0)) << c.name;
    }
}

TEST_F(EditTest, APasteIsMeasuredAsTheViewStoresItsLineBreaks)
{
    struct Case {
        const char* name;
        QString pasted;
        QString inserted;
        int beeps;
    };
    // "line" with CRLF is six units on the clipboard but five in the view, which stores one break
    // per line. There is room for 200, so 40 lines take 40 x 5 = 200 and fit, though their raw 240
    // units would not. Fifty lines need 250 and lose the last ten. A lone CR is also one break, so
    // it gives the same result.
    const Case cases[] = {
        {"40 CRLF lines fit exactly", QStringLiteral("line\r\n").repeated(40),
         QStringLiteral("line\n").repeated(40), 0},
        {"50 CRLF lines are cut to 40", QStringLiteral("line\r\n").repeated(50),
         QStringLiteral("line\n").repeated(40), 1},
        {"lone CRs count one each", QStringLiteral("line\r").repeated(50),
         QStringLiteral("line\n").repeated(40), 1},
    };
    for (const Case& c : cases) {
        const auto app = editing(QString(4800, u'a'));
        const int beeps = platform::beepCount();
        paste(*app, c.pasted);
        EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText(),
                  QString(4800, u'a') + c.inserted)
            << c.name;
        // 4,800 + 200 in every row: measuring the raw text instead would cut too early and leave
        // the script short of the limit.
        EXPECT_EQ(app->playback().scrollView()->textView()->length(), 5000) << c.name;
        EXPECT_EQ(platform::beepCount(), beeps + c.beeps) << c.name;
        EXPECT_EQ(onDisk(), app->playback().scrollView()->textView()->toPlainText()) << c.name;
    }
}

TEST_F(EditTest, PastedParagraphsTakeTheScriptsStyleAndKeepTheUndoHistory)
{
    const auto app = editing(QStringLiteral("Hola"));
    // The leading CRLF ends the "Hola" paragraph, so the paste starts a new one, and the double
    // break leaves an empty paragraph that has to be styled as well.
    paste(*app, QStringLiteral("\r\nuno\ndos\n\ntres"));
    const QString text = app->playback().scrollView()->textView()->toPlainText();
    ASSERT_EQ(text, QStringLiteral("Hola\nuno\ndos\n\ntres"));
    // Line spacing is a quarter of the size slider's value, so the expected figure is taken from
    // the slider and not written out.
    const double spacing = 0.25 * app->controlBar().sizeSlider()->value();
    const QTextDocument* document = app->playback().scrollView()->textView()->document();
    // Visits every paragraph, the empty one included. Each must match the first in font and carry
    // the same spacing and centring, whether it was loaded or pasted.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        EXPECT_EQ(app->playback().scrollView()->textView()->lineSpacingAt(block.position()),
                  spacing)
            << block.blockNumber();
        EXPECT_EQ(block.blockFormat().alignment(), Qt::AlignHCenter) << block.blockNumber();
        EXPECT_EQ(app->playback().scrollView()->textView()->fontAt(block.position()),
                  app->playback().scrollView()->textView()->fontAt(0))
            << block.blockNumber();
    }
    // Nothing is left to repair: a style change keeps the history.
    app->storeStyleValues();
    // Starts and stops playback, so that whatever happens to the text at those moments has run
    // before the undo history is checked.
    app->playback().toggle();
    app->playback().toggle();
    EXPECT_TRUE(document->isUndoAvailable());
    // Edit mode has ended by this point, so the click enters it again: the undo key needs a view
    // that can be edited.
    app->controlBar().editButton()->click();
    QTest::keyClick(app->playback().scrollView()->textView(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText(), QStringLiteral("Hola"))
        << "the paste is undone";
}

TEST_F(EditTest, ACutThroughASurrogatePairLeavesOneReplacementCharacter)
{
    const auto app = editing(QString(4800, u'a'));
    // There is room for 200 units: 199 letters and the first half of the pair. That half cannot
    // stand alone, so it becomes U+FFFD, also one unit, and the length still comes to exactly
    // 5,000.
    paste(*app, QString(199, u'p') + kAstral + QStringLiteral("qq"));
    const QString text = app->playback().scrollView()->textView()->toPlainText();
    EXPECT_EQ(text.size(), 5000);
    EXPECT_EQ(text.right(2), QStringLiteral("p\uFFFD"));
    EXPECT_EQ(onDisk(), text);
}

TEST_F(EditTest, ReplacingASelectionCountsTheTextAfterTheChange)
{
    const auto app = editing(QString(5000, u'a'));
    const int beeps = platform::beepCount();
    // The limit applies to the result: 5000 - 10 + 10 is still 5,000, so a full script accepts the
    // replacement without a beep.
    select(app->playback().scrollView()->textView(), 100, 110);
    paste(*app, QString(10, u'b'));
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText().mid(100, 10),
              QString(10, u'b'));
    EXPECT_EQ(platform::beepCount(), beeps) << "same length is always allowed";

    select(app->playback().scrollView()->textView(), 200, 210);
    // 5000 - 10 + 11 would be 5,001, so one unit is dropped. Ten of the new letters go in, and the
    // eleventh place still holds the old text that followed the selection.
    paste(*app, QString(11, u'c'));
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText().mid(200, 11),
              QString(10, u'c') + u'a');
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText().size(), 5000);
    EXPECT_EQ(platform::beepCount(), beeps + 1);
}

TEST_F(EditTest, UndoSavesTheUndoneText)
{
    const auto app = editing(QStringLiteral("Hola"));
    QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral(" mundo"));
    EXPECT_EQ(onDisk(), QStringLiteral("Hola mundo"));
    QTest::keyClick(app->playback().scrollView()->textView(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText(), onDisk());
    // Only a change is required, because how many typed characters one undo step takes back is up
    // to Qt.
    EXPECT_NE(onDisk(), QStringLiteral("Hola mundo"));
}

TEST_F(EditTest, TheCounterFollowsEditModeAndTheLength)
{
    // The three lengths sit on the edges: while reading, the counter appears from 4,500 units on,
    // and the notice appears at 5,000. The notice is checked before edit mode is entered, so it
    // does not depend on that mode.
    for (const auto& [n, shownReading] :
         {std::pair{4499, false}, std::pair{4500, true}, std::pair{5000, true}}) {
        writeFile(scriptPath(), QByteArray(n, 'x'));
        const auto app = launch();
        EXPECT_EQ(app->editMode().counter()->isHidden(), !shownReading) << n;
        EXPECT_EQ(app->editMode().moreButton()->isHidden(), n < 5000) << n;
        // In edit mode the counter shows at any length, so 4,499 changes from hidden to shown with
        // this click.
        app->controlBar().editButton()->click();
        EXPECT_FALSE(app->editMode().counter()->isHidden()) << n << " in edit mode";
        EXPECT_EQ(app->editMode().counter()->textColor(), counter::forLength(n, true).color);
        EXPECT_EQ(app->editMode().counter()->text(), counter::forLength(n, true).text);
    }
}

TEST_F(EditTest, SwitchingEditOffWritesTheScriptAndRestylesIt)
{
    const auto app = launch();
    // Enters edit mode and the next click leaves it, with no key in between. No script file
    // existed, so the file found below comes from leaving alone.
    app->controlBar().editButton()->click();
    app->controlBar().editButton()->click();
    EXPECT_TRUE(app->playback().scrollView()->textView()->isReadOnly());
    EXPECT_EQ(onDisk(), script_file::placeholder()) << "written even though nothing changed";
}

TEST_F(EditTest, InTestModeTypingIsNotSavedButLeavingEditModeIs)
{
    // The argument makes this a test run, in which single edits are held back from the file.
    // Leaving edit mode writes all the same, so the typed text is delayed and not lost.
    const auto app = editing(QStringLiteral("Original"), {QStringLiteral("--snapshot")});
    QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral(" editado"));
    EXPECT_EQ(onDisk(), QStringLiteral("Original"));
    app->controlBar().editButton()->click();
    EXPECT_EQ(onDisk(), QStringLiteral("Original editado"));
}

TEST_F(EditTest, RandomEditsNeverPassTheLimitAndTheFileAlwaysMatches)
{
    const auto app = editing(QString(4900, u'a'));
    // A fixed seed repeats the same sequence of edits, so a step number in a failure can be
    // reached again.
    QRandomGenerator random(20261218);
    // The script starts with room for 100 units. The piece of 150 has to be cut at once if nothing
    // is selected, and the pieces with surrogate pairs let a cut fall inside a pair.
    const QString pieces[] = {QStringLiteral("x"),      kAstral,
                              QStringLiteral("ñandú "), QString(37, u'z') + kAstral,
                              QString(150, u'w'),       kAstral + kAstral + kAstral};
    for (int i = 0; i < 3000; ++i) {
        const QString current = app->playback().scrollView()->textView()->toPlainText();
        const int length = int(current.size());
        // A user selects whole characters, never half a surrogate pair.
        auto boundary = [&](int at) {
            // A low surrogate at this index means the position splits a pair, so it steps back to
            // the start of the pair. The range checks come first because position "length" is
            // valid for a caret but has no character.
            return at > 0 && at < length && current[at].isLowSurrogate() ? at - 1 : at;
        };
        // The bound is exclusive, so length + 1 allows a caret after the last character.
        const int from = boundary(int(random.bounded(length + 1)));
        // Selects up to three units, or none. Stepping back cannot take "to" before "from",
        // because "from" is itself never inside a pair.
        const int to = boundary(qMin(length, from + int(random.bounded(4))));
        select(app->playback().scrollView()->textView(), from, to);
        const int op = int(random.bounded(5));
        switch (op) {
        case 0:
            QTest::keyClicks(app->playback().scrollView()->textView(), QStringLiteral("k"));
            break;
        case 1: paste(*app, pieces[random.bounded(int(std::size(pieces)))]); break;
        case 2: QTest::keyClick(app->playback().scrollView()->textView(), Qt::Key_Backspace); break;
        case 3:
            QTest::keyClick(app->playback().scrollView()->textView(), Qt::Key_Z,
                            Qt::ControlModifier);
            break;
        default: QTest::keyClick(app->playback().scrollView()->textView(), Qt::Key_Delete); break;
        }
        const QString text = app->playback().scrollView()->textView()->toPlainText();
        // Fatal, because each step builds on the text left by the one before; after a first break
        // the later steps would only repeat it.
        ASSERT_LE(text.size(), 5000) << "step " << i;
        ASSERT_EQ(onDisk(), text) << "step " << i << " op " << op;
        // The length is tested first, so back() is never called on an empty text. Only a full
        // script can have been cut, hence the check at exactly 5,000.
        if (text.size() == 5000 && text.back().isHighSurrogate())
            FAIL() << "the cut left half a pair at step " << i;
    }
}
