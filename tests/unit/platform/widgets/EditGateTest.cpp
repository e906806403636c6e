// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/EditGate.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

// A text with a length limit as its judge, the way the prompter limits the
// script: a change that fits passes; one that does not is refused, or, when
// some of it fits, the judge inserts that part itself and reports it.
class LimitedText final : public EditGate::Host {
public:
    struct Offer {
        TextRange range;
        QString replacement;
        QString textWhenAsked;
        bool operator==(const Offer&) const = default;
        friend void PrintTo(const Offer& o, std::ostream* out)
        {
            *out << "{" << o.range.start << "+" << o.range.length << " \""
                 << o.replacement.toStdString() << "\" in \"" << o.textWhenAsked.toStdString()
                 << "\"}";
        }
    };

    explicit LimitedText(QString initial, qsizetype maximum = 1000)
        : text(std::move(initial)), limit(maximum)
    {
    }

    // What the widget does: the user's own change, made inside a user edit,
    // which the gate learns of only as "the text changed".
    void userReplace(TextRange range, const QString& replacement)
    {
        text.replace(range.start, range.length, replacement);
        gate.noteTextChanged();
    }
    // A typed insertion: offered first, made if allowed.
    void type(TextRange range, const QString& insertion)
    {
        EditGate::UserEdit edit(gate);
        if (gate.offer(range, insertion))
            userReplace(range, insertion);
    }
    // A deletion, which the widget makes without asking.
    void remove(TextRange range)
    {
        EditGate::UserEdit edit(gate);
        userReplace(range, {});
    }

    QString currentText() const override { return text; }
    void replaceText(TextRange range, const QString& replacement) override
    {
        EditGate::CodeChange change(gate);
        text.replace(range.start, range.length, replacement);
        gate.noteTextChanged();
    }
    bool hasJudge() const override { return judging; }
    bool isChangeAllowed(TextRange range, const QString& replacement) override
    {
        offers.push_back({range, replacement, text});
        if (refusesAll)
            return false;
        const qsizetype room = limit - (text.size() - range.length);
        if (replacement.size() <= room)
            return true;
        if (room > 0) {
            replaceText(range, replacement.left(room));
            gate.reportChange();
        }
        return false;
    }
    void changeMade() override { reports.push_back(text); }

    QString text;
    qsizetype limit;
    bool judging = true;
    bool refusesAll = false; // a judge that lets nothing change
    std::vector<Offer> offers;
    std::vector<QString> reports; // the text at each report
    EditGate gate{*this};
};

} // namespace

TEST(EditGate, FindsTheRangeThatDiffersBetweenTwoTexts)
{
    struct Case {
        const char* before;
        const char* after;
        EditGate::Difference difference;
    };
    const Case cases[] = {
        {"abc", "abXc", {{2, 0}, "X"}},   {"abc", "ac", {{1, 1}, ""}},
        {"aaa", "aa", {{2, 1}, ""}},      {"", "x", {{0, 0}, "x"}},
        {"igual", "igual", {{5, 0}, ""}}, {"hola mundo", "hola, mundo", {{4, 0}, ","}},
        {"abc", "xyz", {{0, 3}, "xyz"}},  {"uno dos tres", "uno 2 tres", {{4, 3}, "2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            EditGate::differenceBetween(QString::fromUtf8(c.before), QString::fromUtf8(c.after)),
            c.difference)
            << c.before << " -> " << c.after;
}

TEST(EditGate, CountsPastedLineBreaksAsTheDocumentStoresThem)
{
    EXPECT_EQ(EditGate::asInserted(QStringLiteral("a\r\nb\rc\nd")), QStringLiteral("a\nb\nc\nd"));
    EXPECT_EQ(EditGate::asInserted(QStringLiteral("\r\r\n")), QStringLiteral("\n\n"));
}

TEST(EditGate, OffersAnInsertionBeforeItIsMadeAndReportsItOnceAfter)
{
    LimitedText t(QStringLiteral("hola"));
    t.type({4, 0}, QStringLiteral("!"));
    EXPECT_EQ(t.text, QStringLiteral("hola!"));
    ASSERT_EQ(t.offers.size(), 1u) << "the change is not offered again when the edit closes";
    EXPECT_EQ(t.offers[0], (LimitedText::Offer{{4, 0}, "!", "hola"}));
    EXPECT_EQ(t.reports, std::vector<QString>{"hola!"});
}

TEST(EditGate, ARefusedInsertionIsNotMadeNorReported)
{
    LimitedText t(QStringLiteral("hola"), 4);
    t.type({4, 0}, QStringLiteral("!"));
    EXPECT_EQ(t.text, QStringLiteral("hola"));
    EXPECT_EQ(t.offers.size(), 1u);
    EXPECT_TRUE(t.reports.empty());
}

TEST(EditGate, AChangeMadeUnaskedIsOfferedAfterwardsAndTakenBackIfRefused)
{
    struct Case {
        const char* name;
        TextRange range; // what the widget changed without asking
        const char* replacement;
        bool refused;
        const char* whenAsked; // the text the judge sees
        const char* result;
    };
    const Case cases[] = {
        // A deletion never lengthens the text: the judge sees it made.
        {"a deletion", {4, 6}, "", false, "hola", "hola"},
        {"a deletion the judge refuses", {4, 6}, "", true, "hola", "hola mundo"},
        // A replacement is taken back while the judge decides.
        {"a replacement (a drag's move)", {0, 4}, "adiós", false, "hola mundo", "adiós mundo"},
        {"a replacement the judge refuses", {0, 4}, "adiós", true, "hola mundo", "hola mundo"},
    };
    for (const Case& c : cases) {
        LimitedText t(QStringLiteral("hola mundo"));
        t.refusesAll = c.refused;
        {
            EditGate::UserEdit edit(t.gate);
            t.userReplace(c.range, QString::fromUtf8(c.replacement));
        }
        EXPECT_EQ(t.text, QString::fromUtf8(c.result)) << c.name;
        ASSERT_EQ(t.offers.size(), 1u) << c.name;
        // Asked about the range as it was.
        EXPECT_EQ(t.offers[0], (LimitedText::Offer{c.range, QString::fromUtf8(c.replacement),
                                                   QString::fromUtf8(c.whenAsked)}))
            << c.name;
        const bool allowed = t.text != QStringLiteral("hola mundo");
        EXPECT_EQ(t.reports, allowed ? std::vector<QString>{t.text} : std::vector<QString>{})
            << c.name;
    }
}

TEST(EditGate, AReplacementMadeUnaskedCanBeShortenedByTheJudge)
{
    // A drag moved in more than the limit lets in: the judge puts in the
    // part that fits and reports it; the gate then leaves the text alone.
    LimitedText t(QStringLiteral("hola mundo"), 10);
    {
        EditGate::UserEdit edit(t.gate);
        t.userReplace({0, 4}, QStringLiteral("adiós"));
    }
    EXPECT_EQ(t.text, QStringLiteral("adió mundo"));
    EXPECT_EQ(t.reports, std::vector<QString>{"adió mundo"});
}

TEST(EditGate, ChangesByCodeAreNeitherOfferedNorReportedAndBecomeTheBaseline)
{
    LimitedText t(QStringLiteral("hola"));
    t.replaceText({0, 4}, QStringLiteral("buenos días"));
    EXPECT_TRUE(t.offers.empty());
    EXPECT_TRUE(t.reports.empty());
    // The next user edit is measured against the text code left.
    t.remove({6, 5});
    ASSERT_EQ(t.offers.size(), 1u);
    EXPECT_EQ(t.offers[0], (LimitedText::Offer{{6, 5}, "", "buenos"}));

    // So is a change nobody announced, made outside any user edit.
    t.text = QStringLiteral("otra cosa");
    t.gate.noteTextChanged();
    t.remove({0, 5});
    ASSERT_EQ(t.offers.size(), 2u);
    EXPECT_EQ(t.offers[1], (LimitedText::Offer{{0, 5}, "", "cosa"}));
    EXPECT_EQ(t.reports.back(), QStringLiteral("cosa"));
}

TEST(EditGate, NestedUserEditsSettleOnceWhenTheOutermostCloses)
{
    LimitedText t(QStringLiteral("uno dos"));
    {
        EditGate::UserEdit outer(t.gate);
        t.remove({3, 4}); // closes an inner edit
        EXPECT_TRUE(t.offers.empty());
        EXPECT_TRUE(t.reports.empty());
    }
    EXPECT_EQ(t.offers.size(), 1u);
    EXPECT_EQ(t.reports, std::vector<QString>{"uno"});
}

TEST(EditGate, AnEditThatLeavesTheTextAsItWasReportsNothing)
{
    LimitedText t(QStringLiteral("hola"));
    {
        EditGate::UserEdit edit(t.gate);
        t.userReplace({0, 1}, QStringLiteral("h")); // a change of attributes
    }
    EXPECT_TRUE(t.offers.empty());
    EXPECT_TRUE(t.reports.empty());
}

TEST(EditGate, RecordsWhetherAnInsertionWentInWholeShortenedOrNotAtAll)
{
    struct Case {
        qsizetype limit;
        EditGate::Insertion outcome;
        const char* text;
    };
    const Case cases[] = {
        {100, EditGate::Insertion::Whole, "hola"}, // the caller inserts it
        {6, EditGate::Insertion::Shortened, "hola m"},
        {4, EditGate::Insertion::Refused, "hola"},
    };
    for (const Case& c : cases) {
        LimitedText t(QStringLiteral("hola"), c.limit);
        EditGate::Insertion outcome;
        {
            EditGate::UserEdit edit(t.gate);
            outcome = t.gate.offerInsertion({4, 0}, QStringLiteral(" mundo"));
        }
        EXPECT_EQ(outcome, c.outcome) << c.limit;
        EXPECT_EQ(t.gate.lastInsertion(), c.outcome) << c.limit;
        EXPECT_EQ(t.text, QString::fromUtf8(c.text)) << c.limit;
        // The judge's own shortened insertion is reported once, by the judge.
        EXPECT_EQ(t.reports.size(), c.outcome == EditGate::Insertion::Shortened ? 1u : 0u);
    }
    LimitedText t(QStringLiteral("hola"));
    t.gate.refuseInsertion();
    EXPECT_EQ(t.gate.lastInsertion(), EditGate::Insertion::Refused);
    t.gate.beginDrop();
    EXPECT_EQ(t.gate.lastInsertion(), EditGate::Insertion::Whole);
}

TEST(EditGate, OffersAHistoryStepAsTheRangeItChanges)
{
    LimitedText t(QStringLiteral("hola mundo"), 10);
    EXPECT_TRUE(t.gate.offerStep(QStringLiteral("hola mundo"), QStringLiteral("hola")));
    EXPECT_FALSE(t.gate.offerStep(QStringLiteral("hola mundo"), QStringLiteral("hola mundo!!!")));
    ASSERT_EQ(t.offers.size(), 2u);
    EXPECT_EQ(t.offers[0].range, (TextRange{4, 6}));
    EXPECT_EQ(t.offers[1].range, (TextRange{10, 0}));
    EXPECT_EQ(t.offers[1].replacement, QStringLiteral("!!!"));
}

TEST(EditGate, WithoutAJudgeEveryChangePassesUnasked)
{
    LimitedText t(QStringLiteral("hola mundo"), 0);
    t.judging = false;
    t.type({10, 0}, QStringLiteral("!"));
    t.remove({0, 5});
    EXPECT_EQ(t.text, QStringLiteral("mundo!"));
    EXPECT_TRUE(t.offers.empty());
    EXPECT_EQ(t.reports, (std::vector<QString>{"hola mundo!", "mundo!"}));
}
