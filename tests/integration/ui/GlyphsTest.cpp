// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"
#include "input/Menus.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Views.h"
#include "storage/ScriptFile.h"
#include "support/HelpText.h"
#include "support/Sandbox.h"
#include "ui/PrompterWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QGlyphRun>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTextLayout>

namespace {

// The characters of text that the font Qt picks for it (the font itself or
// one it falls back to) draws as an empty box: glyph 0, ".notdef".
QStringList boxesIn(const QString& text, const QFont& font)
{
    QStringList boxes;
    for (const char32_t c : text.toUcs4()) {
        // Line breaks and spaces draw nothing; a variation selector only
        // picks the look of the character before it.
        if (QChar::isSpace(c) || (c >= 0xFE00 && c <= 0xFE0F))
            continue;
        QTextLayout layout(QString::fromUcs4(&c, 1), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            for (const quint32 glyph : run.glyphIndexes()) {
                if (glyph == 0)
                    boxes << QStringLiteral("U+%1").arg(quint32(c), 4, 16, QLatin1Char('0'));
            }
        }
    }
    return boxes;
}

} // namespace

class GlyphsTest : public Sandbox {};

TEST_F(GlyphsTest, EverySymbolTheInterfaceShowsHasAGlyph)
{
    const auto app = launch();
    // Every text of a view or control of the panel, in the view's font.
    std::vector<std::pair<QString, QFont>> texts;
    for (QWidget* widget : app->window()->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts.emplace_back(label->text(), label->font());
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts.emplace_back(button->text(), button->font());
        texts.emplace_back(widget->toolTip(), widget->font());
    }
    for (QAction* action :
         app->window()->findChildren<QMenuBar*>().first()->findChildren<QAction*>())
        texts.emplace_back(action->text(), QFont());
    // Texts that show only at times: the help (with a hot key taken), the
    // click-through banner, the notice of a failed save, the placeholder.
    texts.emplace_back(help_text::kMessage + help_text::informativeText(
                                                 heldByAnother({QStringLiteral("\u2303\u2325T")})),
                       QFont());
    texts.emplace_back(app->clickThroughBanner()->text(), app->clickThroughBanner()->font());
    texts.emplace_back(QStringLiteral("\u26A0\uFE0E No se puede guardar el guion"),
                       app->saveNotice()->font());
    texts.emplace_back(script_file::placeholder(),
                       app->playback().scrollView()->textView()->font());

    for (const auto& [text, font] : texts) {
        const QStringList boxes = boxesIn(text, font);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u' ').toStdString() << " in \""
                                     << text.toStdString() << "\", " << font.family().toStdString();
    }
}
