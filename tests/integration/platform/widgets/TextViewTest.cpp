// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/TextView.h"

#include "platform/widgets/ScrollView.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

struct Asked {
    TextRange range;
    std::optional<QString> replacement;
};

class RecordingDelegate : public TextViewDelegate {
public:
    bool textViewShouldChangeTextInRange(TextView*, TextRange range,
                                         const std::optional<QString>& replacement) override
    {
        asked.push_back({range, replacement});
        return allow;
    }
    void textDidChange(TextView* view) override { changes.push_back(view->string()); }

    bool allow = true;
    std::vector<Asked> asked;
    std::vector<QString> changes;
};

class TextViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scroll.reset(ScrollView::scrollableTextView());
        scroll->resize(400, 300);
        view = scroll->documentView();
        view->setTextContainerInset(QSizeF(28, 40));
        view->setDelegate(&delegate);
        scroll->show();
    }
    void startEditing(const QString& text)
    {
        view->setString(text);
        view->setEditable(true);
        view->setFocus();
        QTextCursor cursor = view->textCursor();
        cursor.movePosition(QTextCursor::End);
        view->setTextCursor(cursor);
    }

    std::unique_ptr<ScrollView> scroll;
    TextView* view = nullptr;
    RecordingDelegate delegate;
};

} // namespace

TEST_F(TextViewTest, TextSetFromCodeCallsNeitherHook)
{
    view->setString(QStringLiteral("hola"));
    view->replaceCharacters({0, 1}, QStringLiteral("H"));
    EXPECT_EQ(view->string(), QStringLiteral("Hola"));
    EXPECT_EQ(view->length(), 4);
    view->setString(QStringLiteral("a\n\nb") + QString::fromUcs4(U"\U0001F600"));
    EXPECT_EQ(view->length(), 6) << "line breaks and surrogates count as UTF-16 units";
    view->setString(QString());
    EXPECT_EQ(view->length(), 0);
    view->setString(QStringLiteral("Hola"));
    EXPECT_TRUE(delegate.asked.empty());
    EXPECT_TRUE(delegate.changes.empty());
    view->didChangeText();
    EXPECT_EQ(delegate.changes, std::vector<QString>{QStringLiteral("Hola")});
}

TEST_F(TextViewTest, TypingIsAskedFirstAndReportedAfter)
{
    startEditing(QStringLiteral("ab"));
    QTest::keyClicks(view, QStringLiteral("cd"));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(view->string(), QStringLiteral("abcd\n"));
    ASSERT_EQ(delegate.asked.size(), 3u);
    EXPECT_EQ(delegate.asked[0].range.location, 2);
    EXPECT_EQ(delegate.asked[0].replacement, QStringLiteral("c"));
    EXPECT_EQ(delegate.asked[2].replacement, QStringLiteral("\n"));
    EXPECT_EQ(delegate.changes, (std::vector<QString>{QStringLiteral("abc"), QStringLiteral("abcd"),
                                                      QStringLiteral("abcd\n")}));
}

TEST_F(TextViewTest, ARefusedChangeLeavesTheTextAlone)
{
    startEditing(QStringLiteral("ab"));
    delegate.allow = false;
    QTest::keyClicks(view, QStringLiteral("x"));
    QApplication::clipboard()->setText(QStringLiteral("pegado"));
    view->userPaste();
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("ñ"));
    QApplication::sendEvent(view, &commit);
    EXPECT_EQ(view->string(), QStringLiteral("ab"));
    EXPECT_EQ(delegate.asked.size(), 3u);
    EXPECT_TRUE(delegate.changes.empty());
}

TEST_F(TextViewTest, PasteAndInputMethodAreAskedWithTheirRanges)
{
    startEditing(QStringLiteral("hola mundo"));
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(5);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
    QApplication::clipboard()->setText(QStringLiteral("gente"));
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(delegate.asked.size(), 1u);
    EXPECT_EQ(delegate.asked[0].range.location, 5);
    EXPECT_EQ(delegate.asked[0].range.length, 5);
    EXPECT_EQ(delegate.asked[0].replacement, QStringLiteral("gente"));
    EXPECT_EQ(view->string(), QStringLiteral("hola gente"));

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("!"));
    QApplication::sendEvent(view, &commit);
    EXPECT_EQ(view->string(), QStringLiteral("hola gente!"));
    EXPECT_EQ(delegate.asked.back().replacement, QStringLiteral("!"));
    EXPECT_EQ(delegate.changes.size(), 2u);
}

TEST_F(TextViewTest, DeleteAndUndoAreAskedAsTheDifferenceAndReported)
{
    startEditing(QStringLiteral("abc"));
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_EQ(view->string(), QStringLiteral("ab"));
    ASSERT_EQ(delegate.asked.size(), 1u);
    EXPECT_EQ(delegate.asked[0].range.location, 2);
    EXPECT_EQ(delegate.asked[0].range.length, 1);
    EXPECT_EQ(delegate.asked[0].replacement, QString());

    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->string(), QStringLiteral("abc"));
    EXPECT_EQ(delegate.asked.back().replacement, QStringLiteral("c"));
    EXPECT_EQ(delegate.changes,
              (std::vector<QString>{QStringLiteral("ab"), QStringLiteral("abc")}));

    // A refused undo is taken back and not reported.
    QTest::keyClicks(view, QStringLiteral("d"));
    delegate.allow = false;
    view->userUndo();
    EXPECT_EQ(view->string(), QStringLiteral("abcd"));
    EXPECT_EQ(delegate.changes.back(), QStringLiteral("abcd"));
}

TEST_F(TextViewTest, TheScrollOffsetIsExactAndTheScrollBarFollowsRounded)
{
    view->setString(QString(40, u'\n'));
    QSignalSpy moved(view, &TextView::boundsChanged);
    view->setScrollOffset(12.75);
    EXPECT_EQ(view->scrollOffset(), 12.75);
    EXPECT_EQ(view->verticalScrollBar()->value(), 13);
    EXPECT_EQ(scroll->contentBounds(), QRectF(0, 12.75, 400, 300));
    view->setScrollOffset(12.75);
    EXPECT_EQ(moved.count(), 1) << "no move, no notification";

    double offset = 0;
    view->setScrollOffset(0);
    for (int i = 0; i < 60; ++i) {
        offset = view->scrollOffset() + 40.0 / 60.0;
        view->setScrollOffset(offset);
    }
    EXPECT_NEAR(view->scrollOffset(), 40.0, 1e-9);
}

TEST_F(TextViewTest, TheFrameCoversTheTextAndTheInsetsButNeverLessThanTheVisibleArea)
{
    view->setString(QStringLiteral("una línea"));
    EXPECT_EQ(view->frameHeight(), view->visibleHeight());
    EXPECT_EQ(view->textContainerOrigin(), QPointF(28, 40));

    QSignalSpy frameChanged(view, &TextView::frameChanged);
    view->setString(QString(60, u'\n'));
    const double textBottom = view->lineFragments().back().lineRect.bottom();
    EXPECT_NEAR(view->frameHeight(), 40 + textBottom + 40, 2.0);
    EXPECT_GE(frameChanged.count(), 1);
}

TEST_F(TextViewTest, LineFragmentsOfCentredTextAreCentredAndBlankLinesAreEmpty)
{
    QTextOption option = view->document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    view->document()->setDefaultTextOption(option);
    view->setString(QStringLiteral("centro\n\nmás texto aquí"));
    const QList<LineFragment> lines = view->lineFragments();
    ASSERT_EQ(lines.size(), 3);
    const double containerWidth = 400 - 2 * 28;
    for (const LineFragment& line : lines) {
        EXPECT_EQ(line.lineRect.x(), 0);
        EXPECT_EQ(line.lineRect.width(), containerWidth);
    }
    EXPECT_NEAR(lines[0].usedRect.center().x(), containerWidth / 2, 1.0);
    EXPECT_LT(lines[1].usedRect.width(), 2);
    EXPECT_GT(lines[2].usedRect.width(), lines[0].usedRect.width());
    EXPECT_EQ(lines[0].lineRect.y(), 0) << "container coordinates start below the inset";
    EXPECT_GT(lines[1].lineRect.y(), lines[0].lineRect.y());
}

TEST_F(TextViewTest, TheLinesOfARangeAreTheLinesThatReachIntoIt)
{
    // Blocks of one, two and many lines, so a range can start or end inside
    // a block as well as between blocks.
    QStringList blocks;
    for (int i = 0; i < 30; ++i)
        blocks << QStringLiteral("línea %1 ").arg(i).repeated(1 + i % 4 * 3);
    view->setString(blocks.join(QLatin1Char('\n')));
    const QList<LineFragment> all = view->lineFragments();
    ASSERT_GT(all.size(), 40);
    const double height = all.back().lineRect.bottom();
    for (const auto& [top, bottom] : {std::pair{-50.0, 5.0},
                                      {0.0, 0.0},
                                      {33.3, 34.0},
                                      {height / 3, height / 2},
                                      {height - 1, height + 100},
                                      {height + 10, height + 20},
                                      {-1e9, 1e9}}) {
        QList<QRectF> expected;
        for (const LineFragment& line : all)
            if (line.lineRect.bottom() >= top && line.lineRect.top() <= bottom)
                expected << line.lineRect;
        QList<QRectF> got;
        for (const LineFragment& line : view->lineFragments(top, bottom))
            got << line.lineRect;
        EXPECT_EQ(got, expected) << "[" << top << ", " << bottom << "]";
    }
}
