// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/TextView.h"

#include "platform/widgets/ScrollView.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Tests a TextView inside a shown ScrollView: which edits are asked about and reported, how the
// exact scroll offset and the whole-numbered scroll bar keep together, and where lines, spaces and
// the frame lie. An edit by the user goes to the policy first, which may refuse it, and is
// reported through textEdited once made; text set from code does neither. RecordingPolicy keeps
// the questions and the reports, so a test can compare the two. Tests that type call
// startEditing() first, which makes the view editable and puts the cursor at the end.
struct Asked {
    TextRange range;
    std::optional<QString> replacement;
};

// Answers each question with the current value of allow and keeps a list of what was asked. The
// reports come by a separate way, the signal that watch() connects to, so they arrive even when
// the view has no policy.
class RecordingPolicy : public TextEditPolicy {
public:
    bool allowsChange(TextView*, TextRange range,
                      const std::optional<QString>& replacement) override
    {
        // Noted before the answer, so refused changes are in the list too.
        asked.push_back({range, replacement});
        return allow;
    }
    // Records every change the view reports.
    void watch(TextView* view)
    {
        // The view is also the connection's context, so the connection ends with it.
        QObject::connect(view, &TextView::textEdited, view,
                         [this, view] { changes.push_back(view->toPlainText()); });
    }

    bool allow = true;
    std::vector<Asked> asked;
    // The whole text as it stood at each report, not just the part that changed.
    std::vector<QString> changes;
};

class TextViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scrollView = std::make_unique<ScrollView>();
        scrollView->resize(400, 300);
        view = scrollView->textView();
        // Later tests reckon with these numbers: a view 400 wide leaves 400 - 2 * 28 = 344 for the
        // text, which starts 40 down.
        view->setTextMargins(QSizeF(28, 40));
        view->setEditPolicy(&policy);
        policy.watch(view);
        scrollView->show();
    }
    void startEditing(const QString& text)
    {
        // Set from code before anything is typed, so the starting text adds nothing to the
        // policy's lists.
        view->setPlainText(text);
        view->setReadOnly(false);
        view->setFocus();
        QTextCursor cursor = view->textCursor();
        cursor.movePosition(QTextCursor::End);
        view->setTextCursor(cursor);
    }

    std::unique_ptr<ScrollView> scrollView;
    TextView* view = nullptr;
    RecordingPolicy policy;
};

} // namespace

TEST_F(TextViewTest, TextSetFromCodeIsNeitherAskedNorReported)
{
    view->setPlainText(QStringLiteral("hola"));
    // The range is a start and a length, so this replaces the single unit at 0.
    view->replaceText({0, 1}, QStringLiteral("H"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Hola"));
    EXPECT_EQ(view->length(), 4);
    // Two letters, two line breaks and an emoji that takes a surrogate pair: 2 + 2 + 2 = 6.
    view->setPlainText(QStringLiteral("a\n\nb") + QString::fromUcs4(U"\U0001F600"));
    EXPECT_EQ(view->length(), 6) << "line breaks and surrogates count as UTF-16 units";
    view->setPlainText(QString());
    EXPECT_EQ(view->length(), 0);
    view->setPlainText(QStringLiteral("Hola"));
    EXPECT_TRUE(policy.asked.empty());
    EXPECT_TRUE(policy.changes.empty());
    // Reports the text as it now stands, once; the changes made before it are not caught up on one
    // by one.
    view->announceTextEdited();
    EXPECT_EQ(policy.changes, std::vector<QString>{QStringLiteral("Hola")});
}

TEST_F(TextViewTest, TypingIsAskedFirstAndReportedAfter)
{
    startEditing(QStringLiteral("ab"));
    QTest::keyClicks(view, QStringLiteral("cd"));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("abcd\n"));
    // One question for each key, with Return asked as a line break. The first comes at 2, right
    // after "ab".
    ASSERT_EQ(policy.asked.size(), 3u);
    EXPECT_EQ(policy.asked[0].range.start, 2);
    EXPECT_EQ(policy.asked[0].replacement, QStringLiteral("c"));
    EXPECT_EQ(policy.asked[2].replacement, QStringLiteral("\n"));
    EXPECT_EQ(policy.changes, (std::vector<QString>{QStringLiteral("abc"), QStringLiteral("abcd"),
                                                    QStringLiteral("abcd\n")}));
}

TEST_F(TextViewTest, WithoutAPolicyEveryChangePassesAndIsStillReported)
{
    // Only the questions stop, as watch() listens to the view and not to the policy.
    view->setEditPolicy(nullptr);
    startEditing(QStringLiteral("ab"));
    QTest::keyClicks(view, QStringLiteral("c"));
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("ab"));
    EXPECT_TRUE(policy.asked.empty());
    EXPECT_EQ(policy.changes, (std::vector<QString>{QStringLiteral("abc"), QStringLiteral("ab")}));
}

TEST_F(TextViewTest, ARefusedChangeLeavesTheTextAlone)
{
    startEditing(QStringLiteral("ab"));
    policy.allow = false;
    QTest::keyClicks(view, QStringLiteral("x"));
    QApplication::clipboard()->setText(QStringLiteral("pegado"));
    view->userPaste();
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("ñ"));
    QApplication::sendEvent(view, &commit);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("ab"));
    // Typing, pasting and an input method's commit reach the text by different ways, and each has
    // to ask once.
    EXPECT_EQ(policy.asked.size(), 3u);
    EXPECT_TRUE(policy.changes.empty());
}

TEST_F(TextViewTest, PasteAndInputMethodAreAskedWithTheirRanges)
{
    startEditing(QStringLiteral("hola mundo"));
    QTextCursor cursor = view->textCursor();
    // The anchor at 5 and the position at 10 select "mundo", so the paste is asked as start 5,
    // length 5.
    cursor.setPosition(5);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
    QApplication::clipboard()->setText(QStringLiteral("gente"));
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(policy.asked.size(), 1u);
    EXPECT_EQ(policy.asked[0].range.start, 5);
    EXPECT_EQ(policy.asked[0].range.length, 5);
    EXPECT_EQ(policy.asked[0].replacement, QStringLiteral("gente"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("hola gente"));

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("!"));
    QApplication::sendEvent(view, &commit);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("hola gente!"));
    EXPECT_EQ(policy.asked.back().replacement, QStringLiteral("!"));
    EXPECT_EQ(policy.changes.size(), 2u);
}

TEST_F(TextViewTest, DeleteAndUndoAreAskedAsTheDifferenceAndReported)
{
    startEditing(QStringLiteral("abc"));
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("ab"));
    ASSERT_EQ(policy.asked.size(), 1u);
    EXPECT_EQ(policy.asked[0].range.start, 2);
    EXPECT_EQ(policy.asked[0].range.length, 1);
    // A deletion is asked as a range replaced by nothing: Backspace after "abc" takes the one unit
    // at 2.
    EXPECT_EQ(policy.asked[0].replacement, QString());

    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("abc"));
    // Undo brings no text of its own, so it is asked as what it would put back.
    EXPECT_EQ(policy.asked.back().replacement, QStringLiteral("c"));
    EXPECT_EQ(policy.changes, (std::vector<QString>{QStringLiteral("ab"), QStringLiteral("abc")}));

    // A refused undo is taken back and not reported.
    QTest::keyClicks(view, QStringLiteral("d"));
    policy.allow = false;
    // Undoing the typed "d" would give "abc", so the refusal has to leave the text as it was
    // before the undo.
    view->userUndo();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("abcd"));
    EXPECT_EQ(policy.changes.back(), QStringLiteral("abcd"));
}

TEST_F(TextViewTest, TheScrollOffsetIsExactAndTheScrollBarFollowsRounded)
{
    // Forty line breaks make the text taller than the view, so there is room to scroll.
    view->setPlainText(QString(40, u'\n'));
    QSignalSpy moved(view, &TextView::scrollOffsetChanged);
    view->setScrollOffset(12.75);
    EXPECT_EQ(view->scrollOffset(), 12.75);
    // The bar holds whole numbers only, while the offset and the visible rectangle keep the
    // fraction.
    EXPECT_EQ(view->verticalScrollBar()->value(), 13);
    EXPECT_EQ(scrollView->visibleRect(), QRectF(0, 12.75, 400, 300));
    view->setScrollOffset(12.75);
    EXPECT_EQ(moved.count(), 1) << "no move, no notification";

    double offset = 0;
    view->setScrollOffset(0);
    // Sixty steps of 2/3 make 40. If each step started from the rounded bar, 0.67 would become 1,
    // then 1.67 would become 2, and the sum would come to 60.
    for (int i = 0; i < 60; ++i) {
        offset = view->scrollOffset() + 40.0 / 60.0;
        view->setScrollOffset(offset);
    }
    EXPECT_NEAR(view->scrollOffset(), 40.0, 1e-9);
}

TEST_F(TextViewTest, ADeferredScrollBarIsInLineWheneverAnythingReadsIt)
{
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("línea %1\n").arg(i);
    view->setPlainText(text);
    QApplication::processEvents(); // the layout sets the scroll bar's range
    // The offsets used below go up to 321.5, and a shorter range would clamp them.
    ASSERT_GT(view->verticalScrollBar()->maximum(), 330);
    view->setReadOnly(true); // reading: what playback defers it in
    view->setScrollBarDeferred(true);
    view->setScrollOffset(200.25);
    EXPECT_EQ(view->scrollOffset(), 200.25);

    // A click selects under the pointer at the offset shown, which Qt finds
    // from the scroll bar.
    const QPoint click(40, 60);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, click);
    // The click has brought the bar in line, with 200.25 rounded to 200, although the deferral is
    // still on.
    EXPECT_EQ(view->verticalScrollBar()->value(), 200);
    // Turns the click into the text's coordinates: 200.25 + 60 - 40 = 220.25, with 40 being the
    // inset above the text.
    const double y = 200.25 + click.y() - view->textOrigin().y();
    int expectedLine = -1;
    const QList<LaidOutLine> lines = view->laidOutLines();
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].lineRect.top() <= y && y < lines[i].lineRect.bottom())
            expectedLine = i;
    // Taken without the scroll offset, the click would fall only 20 below the start of the text,
    // so a line this far down shows that the offset was counted.
    ASSERT_GE(expectedLine, 5);
    // The lines are short enough not to wrap, so the number of a line is also that of its block.
    EXPECT_EQ(view->textCursor().blockNumber(), expectedLine);

    view->setScrollOffset(321.5);
    // Ending the deferral brings the bar in line by itself, with no click or other reading first:
    // 321.5 gives 322.
    view->setScrollBarDeferred(false);
    EXPECT_EQ(view->verticalScrollBar()->value(), 322);
    view->setScrollBarDeferred(true);
    view->setScrollOffset(100.5);
    view->setReadOnly(false);
    EXPECT_EQ(view->verticalScrollBar()->value(), 101) << "editing scrolls by the bar";
}

TEST_F(TextViewTest, AShrinkingRangeClampsTheOffsetWhetherTheScrollBarIsDeferredOrNot)
{
    for (const bool deferred : {false, true}) {
        SCOPED_TRACE(deferred ? "deferred" : "in line");
        view->setPlainText(QString(60, u'\n'));
        view->setReadOnly(true);
        view->setScrollBarDeferred(deferred);
        // The furthest the view can scroll, so any loss of height leaves this offset past the end.
        const double bottom = view->contentHeight() - view->visibleHeight();
        view->setScrollOffset(bottom);
        QSignalSpy moved(view, &TextView::scrollOffsetChanged);
        view->replaceText({0, 30}, QString()); // shorter: the offset is past the new end
        view->contentHeight();                 // lays it out
        const int maximum = view->verticalScrollBar()->maximum();
        // Makes sure the range did shrink below the old offset, as otherwise there would be
        // nothing to clamp.
        ASSERT_LT(maximum, bottom);
        EXPECT_EQ(view->scrollOffset(), maximum);
        // The clamp moves the view, so it has to be announced like any other move.
        EXPECT_GE(moved.count(), 1);
        view->setScrollBarDeferred(false);
        EXPECT_EQ(view->verticalScrollBar()->value(), maximum);
    }
}

TEST_F(TextViewTest, TheFrameCoversTheTextAndTheInsetsButNeverLessThanTheVisibleArea)
{
    view->setPlainText(QStringLiteral("una línea"));
    // One short line needs less than the view shows, so the visible height decides.
    EXPECT_EQ(view->contentHeight(), view->visibleHeight());
    EXPECT_EQ(view->textOrigin(), QPointF(28, 40));

    QSignalSpy contentSizeChanged(view, &TextView::contentSizeChanged);
    view->setPlainText(QString(60, u'\n'));
    const double textBottom = view->laidOutLines().back().lineRect.bottom();
    // Line rectangles count from below the top inset, so both insets are added to the bottom of
    // the last line.
    EXPECT_NEAR(view->contentHeight(), 40 + textBottom + 40, 2.0);
    EXPECT_GE(contentSizeChanged.count(), 1);
}

TEST_F(TextViewTest, TheFrameFollowsEveryChangeOfTheTextItsLookAndItsWidth)
{
    // The height is kept between changes (playback asks for it in every
    // step): each change must be seen at once, whatever changed the layout.
    const auto laidOut = [&] {
        // Asks the document's layout directly each time, so it gives a fresh height to hold
        // against the one the view keeps.
        return qMax(view->document()->documentLayout()->documentSize().height(),
                    view->visibleHeight());
    };
    const QString line = QStringLiteral("una línea que ocupa casi todo el ancho del texto ");
    view->setPlainText(QString(line).repeated(12));
    // Makes the view work out its height once, so there is a kept value that could go stale.
    view->contentHeight();
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"text added",
         [&] {
             view->replaceText({0, 0}, QString(line + u'\n').repeated(8));
         }},
        {"text removed",
         [&] {
             view->replaceText({0, 200}, QString());
         }},
        {"a larger font",
         [&] {
             QFont font = view->font();
             font.setPointSizeF(font.pointSizeF() * 2);
             view->setTextStyle(font, Qt::white, 1.0, Qt::AlignLeft);
         }},
        {"more space between lines",
         [&] { view->setTextStyle(view->font(), Qt::white, 1.6, Qt::AlignLeft); }},
        {"a narrower view", [&] { scrollView->resize(250, 300); }},
        {"a whole new text", [&] { view->setPlainText(QString(line + u'\n').repeated(30)); }},
    };
    // The changes build on one another, each starting from the text, font and width the one before
    // it left.
    for (const auto& c : changes) {
        const double before = view->contentHeight();
        c.change();
        QCoreApplication::processEvents(); // a resize reaches the view as an event
        EXPECT_EQ(view->contentHeight(), laidOut()) << c.name;
        // A change that left the height alone would let a stale value pass, so each one has to
        // move it.
        EXPECT_NE(view->contentHeight(), before) << c.name << " changed nothing";
    }
}

TEST_F(TextViewTest, TheSpacesBetweenLinesComeOnePerPairOfLinesAndTheirTopHoldsNoInk)
{
    // Accented capitals below, descenders above, and blank lines: the rows
    // drawn ahead are cut in the upper half of these spaces, which must hold
    // none of the ink (the marks over capitals may reach into the lower).
    view->setPlainText(QStringLiteral("ÁÉÍÓÚ Ñandú ¿gjpqy? ÅÇ\n\nÚltima línea, y otra más "
                                      "larga que ocupa dos líneas del texto")
                           .repeated(3));
    QFont font = view->font();
    font.setPixelSize(40);
    view->setTextStyle(font, Qt::black, 10, Qt::AlignLeft);
    const QSizeF size = view->document()->documentLayout()->documentSize();
    QImage page(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        view->document()->drawContents(&painter);
    }
    // Anything but pure white counts, so the faint edges of smoothed letters are ink too.
    const auto inkInRow = [&](int y) {
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255))
                return true;
        return false;
    };
    int spaces = 0;
    int spaceRows = 0;
    // Each search starts at the bottom of the space found before. The two asserts make sure it
    // moves on, since the loop only ends when no space is left.
    for (double after = 0;;) {
        const std::optional<TextLayerCache::LineGap> gap =
            view->spaceBetweenLines(after, size.height());
        if (!gap)
            break;
        ASSERT_GT(gap->bottom, after);
        ASSERT_LT(gap->top, gap->bottom);
        ++spaces;
        const double middle = (gap->top + gap->bottom) / 2;
        // Takes whole rows of the upper half only: a space from 50.5 to 70.5 has its middle at
        // 60.5, which gives rows 51 to 59.
        for (int y = int(std::ceil(gap->top)); y < int(std::floor(middle)); ++y) {
            EXPECT_FALSE(inkInRow(y)) << "row " << y << " of the space " << spaces;
            ++spaceRows;
        }
        after = gap->bottom;
    }
    // Blank and wrapped lines count as lines here, so n of them have n - 1 spaces between them.
    EXPECT_EQ(spaces, view->laidOutLines().size() - 1);
    // Without rows to look at, the ink check would pass on nothing; this asks for four a space on
    // average.
    EXPECT_GE(spaceRows, spaces * 4) << "the spaces are the space between lines";
    EXPECT_FALSE(view->spaceBetweenLines(0, 1)) << "none starts above the first line's end";
}

TEST_F(TextViewTest, LineFragmentsOfCentredTextAreCentredAndBlankLinesAreEmpty)
{
    QTextOption option = view->document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    view->document()->setDefaultTextOption(option);
    view->setPlainText(QStringLiteral("centro\n\nmás texto aquí"));
    const QList<LaidOutLine> lines = view->laidOutLines();
    ASSERT_EQ(lines.size(), 3);
    const double containerWidth = 400 - 2 * 28;
    for (const LaidOutLine& line : lines) {
        // The line's rectangle spans the whole container however short its text is; only
        // naturalTextRect follows the text and its alignment.
        EXPECT_EQ(line.lineRect.x(), 0);
        EXPECT_EQ(line.lineRect.width(), containerWidth);
    }
    EXPECT_NEAR(lines[0].naturalTextRect.center().x(), containerWidth / 2, 1.0);
    EXPECT_LT(lines[1].naturalTextRect.width(), 2);
    EXPECT_GT(lines[2].naturalTextRect.width(), lines[0].naturalTextRect.width());
    EXPECT_EQ(lines[0].lineRect.y(), 0) << "container coordinates start below the inset";
    EXPECT_GT(lines[1].lineRect.y(), lines[0].lineRect.y());
}

TEST_F(TextViewTest, TheLinesOfARangeAreTheLinesThatReachIntoIt)
{
    // Blocks of one, two and many lines, so a range can start or end inside
    // a block as well as between blocks.
    QStringList blocks;
    // The sum reads as 1 + (i % 4) * 3, so the text comes 1, 4, 7 or 10 times in turn.
    for (int i = 0; i < 30; ++i)
        blocks << QStringLiteral("línea %1 ").arg(i).repeated(1 + i % 4 * 3);
    view->setPlainText(blocks.join(QLatin1Char('\n')));
    const QList<LaidOutLine> all = view->laidOutLines();
    ASSERT_GT(all.size(), 40);
    const double height = all.back().lineRect.bottom();
    // The ranges start above the text, have no height, lie within a fraction of a line, run past
    // the end, miss the text or cover it all.
    for (const auto& [top, bottom] : {std::pair{-50.0, 5.0},
                                      {0.0, 0.0},
                                      {33.3, 34.0},
                                      {height / 3, height / 2},
                                      {height - 1, height + 100},
                                      {height + 10, height + 20},
                                      {-1e9, 1e9}}) {
        QList<QRectF> expected;
        // Goes through every line and takes both edges in, so a line that only touches the range
        // counts: [0, 0] still finds the first line, whose top is 0.
        for (const LaidOutLine& line : all)
            if (line.lineRect.bottom() >= top && line.lineRect.top() <= bottom)
                expected << line.lineRect;
        QList<QRectF> got;
        for (const LaidOutLine& line : view->laidOutLines(top, bottom))
            got << line.lineRect;
        EXPECT_EQ(got, expected) << "[" << top << ", " << bottom << "]";
    }
}
