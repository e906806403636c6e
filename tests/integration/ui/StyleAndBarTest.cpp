// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Geometry.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Views.h"
#include "platform/x11/Capture.h"
#include "storage/ColorRecord.h"
#include "storage/Settings.h"
#include "storage/SettingsFormat.h"
#include "storage/SettingsTable.h"
#include "support/Sandbox.h"
#include "ui/MiniMap.h"
#include "ui/PrompterWindow.h"

#include <QColorDialog>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTextCursor>

namespace {

// A colour stored the way the style controls store theirs: one that cannot
// be stored is not.
void storeColour(App& app, const QColor& colour, const QString& key)
{
    // There is no entry for a colour that cannot be stored, such as an invalid QColor(), and the
    // store is then left as it was.
    if (const auto stored = settings::colourEntry(key, colour))
        app.store({*stored});
}

// The text of a label or of any button, check boxes included. A slider is neither and gives an
// empty string; one caller names such controls from a table and the other skips them.
QString textOf(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    return {};
}

} // namespace

// The tests go round one loop from different sides: the settings file gives the controls their
// values at launch, the controls give the text and the background their style, and a user's change
// goes back to the file. A settings file therefore has to be written before launch, and parsing it
// afterwards shows what reached the disk, apart from what the app holds in memory.
class StyleAndBarTest : public Sandbox {};

TEST_F(StyleAndBarTest, AnEmptyStoreGivesTheDefaults)
{
    const auto app = launch();
    EXPECT_EQ(app->controlBar().speedSlider()->value(), 40);
    EXPECT_EQ(app->controlBar().sizeSlider()->value(), 48);
    EXPECT_EQ(app->controlBar().opacitySlider()->value(), 0.35);
    EXPECT_EQ(app->controlBar().textColorButton()->color(), QColor(Qt::white));
    EXPECT_EQ(app->controlBar().backgroundColorButton()->color(), QColor(Qt::black));
    EXPECT_TRUE(app->controlBar().mapCheckBox()->isChecked());
    EXPECT_FALSE(app->controlBar().captureCheckBox()->isChecked());
    EXPECT_EQ(app->playback().speed(), 40);

    // The text style those values give.
    const QFont font = app->playback().scrollView()->textView()->fontAt(0);
    EXPECT_EQ(QFontInfo(font).pixelSize(), 48);
    EXPECT_EQ(font.weight(), QFont::DemiBold);
    EXPECT_EQ(app->playback().scrollView()->textView()->alignment(), Qt::AlignHCenter);
    EXPECT_EQ(app->playback().scrollView()->textView()->textColor(), QColor(Qt::white));
    EXPECT_EQ(app->playback().scrollView()->textView()->cursorColor(), QColor(Qt::white));
    // The line spacing is a quarter of the text size: 48 gives 12, as 120 gives 30 and 18 gives
    // 4.5 in the tests below. It is asked of the first and the last character, so the style has to
    // reach both ends of the text.
    EXPECT_EQ(app->playback().scrollView()->textView()->lineSpacingAt(0), 12);
    EXPECT_EQ(app->playback().scrollView()->textView()->lineSpacingAt(
                  app->playback().scrollView()->textView()->toPlainText().size() - 1),
              12);
    // The colour comes from one control and the alpha from another. The alpha is compared with a
    // margin because QColor keeps it in 16 bits: 0.35 becomes 22937 / 65535, or 0.349996.
    const QColor fill = app->background()->fillColor();
    EXPECT_EQ(fill.rgb(), QColor(Qt::black).rgb());
    EXPECT_NEAR(fill.alphaF(), 0.35, 1e-4);
    EXPECT_EQ(app->background()->cornerRadius(), 14);
    EXPECT_TRUE(QFileInfo::exists(settingsPath()) == false) << "starting writes no setting";
}

// Mixes bad entries with good ones in one file: a bad one falls back by itself and the good ones
// beside it still count. The launch leaves the bad ones in the file, and the next write of the
// style values replaces them.
TEST_F(StyleAndBarTest, StoredValuesOfTheWrongKindGiveTheDefaultAndStayUntilTheNextChange)
{
    // The speed is a string, the opacity is not finite and the text colour is five bytes that are
    // no colour record. The size is of the right kind but past the slider's end, so it gives the
    // maximum, 120, and not the default, 48. The other three entries are valid.
    writeFile(settingsPath(), "speed = \"rápido\"\n"
                              "size = 200\n"
                              "opacity = inf\n"
                              "textColor = bytes:AAECAwQ=\n"
                              "bgColor = bytes:" +
                                  color_record::encode(Qt::blue).toBase64() +
                                  "\n"
                                  "invisible = true\n"
                                  "map = false\n");
    const auto app = launch();
    EXPECT_EQ(app->controlBar().speedSlider()->value(), 40);
    EXPECT_EQ(app->controlBar().sizeSlider()->value(), 120) << "the slider clamps what it is given";
    EXPECT_EQ(app->controlBar().opacitySlider()->value(), 0.35);
    EXPECT_EQ(app->controlBar().textColorButton()->color(), QColor(Qt::white));
    EXPECT_EQ(app->controlBar().backgroundColorButton()->color(), QColor(Qt::blue));
    EXPECT_TRUE(app->controlBar().captureCheckBox()->isChecked());
    EXPECT_FALSE(app->controlBar().mapCheckBox()->isChecked());
    // The length is given because the first byte is 0, where a plain C string would end.
    EXPECT_EQ(Settings().data(QStringLiteral("textColor")), QByteArray("\x00\x01\x02\x03\x04", 5));

    // Writes what the controls hold, so the white that the button fell back to replaces the bad
    // bytes. Red is the fallback in the check below, so white has to come from the store.
    app->storeStyleValues();
    EXPECT_EQ(settings::colour(app->settings(), QStringLiteral("textColor"), Qt::red),
              QColor(Qt::white));
}

// A change of one slider stores the five style values together, so the file goes from nothing to a
// full set, with the defaults for the four that did not move.
TEST_F(StyleAndBarTest, MovingOnlyTheSizeSliderRewritesAllFiveValues)
{
    const auto app = launch();
    QTest::mouseClick(app->controlBar().sizeSlider(), Qt::LeftButton, {},
                      QPoint(app->controlBar().sizeSlider()->width() - 3, 9));
    EXPECT_EQ(app->controlBar().sizeSlider()->value(), 120);
    const QSettings::SettingsMap stored = settings_format::parse(readFile(settingsPath()));
    EXPECT_EQ(stored.value(QStringLiteral("speed")), QVariant(40.0));
    EXPECT_EQ(stored.value(QStringLiteral("size")), QVariant(120.0));
    EXPECT_EQ(stored.value(QStringLiteral("opacity")), QVariant(0.35));
    EXPECT_EQ(color_record::decode(stored.value(QStringLiteral("textColor")).toByteArray()),
              QColor(Qt::white));
    EXPECT_EQ(color_record::decode(stored.value(QStringLiteral("bgColor")).toByteArray()),
              QColor(Qt::black));
    EXPECT_EQ(app->playback().scrollView()->textView()->lineSpacingAt(0), 30)
        << "the style followed the slider";
    EXPECT_EQ(QFontInfo(app->playback().scrollView()->textView()->fontAt(0)).pixelSize(), 120);
}

// Reads the colour back twice, decoded from the file and through the app's own settings. Its alpha
// is below 1, so an alpha lost on the way would show.
TEST_F(StyleAndBarTest, ASavedColourReadsBackEqualInANewProcessView)
{
    const auto app = launch();
    const QColor colour = QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.8f);
    storeColour(*app, colour, QStringLiteral("bgColor"));
    // A second database handle on the file reads it from disk.
    EXPECT_EQ(color_record::decode(settings_format::parse(readFile(settingsPath()))
                                       .value(QStringLiteral("bgColor"))
                                       .toByteArray()),
              colour);
    EXPECT_EQ(settings::colour(app->settings(), QStringLiteral("bgColor"), Qt::red), colour);
    // An invalid colour makes no entry. Had the old one been removed instead, the red fallback
    // would come back here.
    storeColour(*app, QColor(), QStringLiteral("bgColor"));
    EXPECT_EQ(settings::colour(app->settings(), QStringLiteral("bgColor"), Qt::red), colour)
        << "nothing replaced it";
}

// The background colour has an alpha of 0.5 and the slider wins: the fill gets 0.35 and then 1,
// not a product such as 0.175.
TEST_F(StyleAndBarTest, TheOpacityReplacesTheBackgroundColoursOwnAlpha)
{
    const auto app = launch();
    app->controlBar().backgroundColorButton()->setColor(QColor::fromRgbF(0, 0.5f, 0, 0.5f));
    app->controlBar().opacitySlider()->setValue(0.35);
    app->applyStyle();
    EXPECT_NEAR(app->background()->fillColor().alphaF(), 0.35, 1e-4);
    app->controlBar().opacitySlider()->setValue(1);
    app->controlBar().sizeSlider()->setValue(18);
    app->applyStyle();
    EXPECT_EQ(app->background()->fillColor().alpha(), 255);
    EXPECT_EQ(app->playback().scrollView()->textView()->lineSpacingAt(0), 4.5);
    EXPECT_FALSE(QFileInfo::exists(settingsPath())) << "values set from code are not stored";
}

// A colour picked in the dialog goes at once to the well, the text and the store, with the dialog
// still open. A change that waited for the dialog to be accepted would fail here.
TEST_F(StyleAndBarTest, TheColourWellIsLive)
{
    const auto app = launch();
    QTest::mouseClick(app->controlBar().textColorButton(), Qt::LeftButton);
    ASSERT_NE(app->controlBar().textColorButton()->dialog(), nullptr);
    app->controlBar().textColorButton()->dialog()->setCurrentColor(QColor(255, 200, 0));
    EXPECT_EQ(app->controlBar().textColorButton()->color(), QColor(255, 200, 0));
    EXPECT_EQ(app->playback().scrollView()->textView()->textColor(), QColor(255, 200, 0));
    EXPECT_EQ(settings::colour(app->settings(), QStringLiteral("textColor"), Qt::white),
              QColor(255, 200, 0));
}

// Compares the bar's direct children with the table, position by position. The order counts as
// well as the frames, because Qt draws later siblings over earlier ones; a control added in the
// middle shifts each row after it.
TEST_F(StyleAndBarTest, ControlsSitAtTheirFramesInTheirOrder)
{
    const auto app = launch();
    struct Row {
        QString text;
        QRect geometry; // in the bar
    };
    // Back to front, as the bar draws them.
    const Row rows[] = {
        {QStringLiteral("Velocidad"), {222, 8, 70, 16}},
        {QStringLiteral("Tamaño del texto"), {380, 8, 110, 16}},
        {QStringLiteral("Opacidad del fondo"), {538, 8, 120, 16}},
        {QStringLiteral("Color texto"), {64, 76, 80, 16}},
        {QStringLiteral("Color fondo"), {200, 76, 80, 16}},
        {QStringLiteral("Mapa"), {684, 20, 70, 22}},
        {platform::captureControlLabel(), {290, 72, 300, 22}},
        {QStringLiteral("Play"), {76, 6, 58, 46}},
        {QStringLiteral("Inicio"), {12, 6, 58, 46}},
        {QStringLiteral("Guion"), {140, 6, 58, 46}},
        {QStringLiteral("speed"), {222, 26, 140, 18}},
        {QStringLiteral("size"), {380, 26, 140, 18}},
        {QStringLiteral("opacity"), {538, 26, 130, 18}},
        {QStringLiteral("text colour"), {14, 72, 44, 24}},
        {QStringLiteral("background colour"), {150, 72, 44, 24}},
        {QStringLiteral("Atajos: menú Ayuda"), {600, 76, 150, 16}},
    };
    const QList<QWidget*> children =
        app->controlBar().view()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Stops the test on a different count, since the loop below indexes both lists up to 15.
    ASSERT_EQ(children.size(), 16);
    // Sliders and colour wells show no text, so they get the names that the table uses for them.
    const QHash<QWidget*, QString> unnamed{
        {app->controlBar().speedSlider(), QStringLiteral("speed")},
        {app->controlBar().sizeSlider(), QStringLiteral("size")},
        {app->controlBar().opacitySlider(), QStringLiteral("opacity")},
        {app->controlBar().textColorButton(), QStringLiteral("text colour")},
        {app->controlBar().backgroundColorButton(), QStringLiteral("background colour")}};
    for (int i = 0; i < 16; ++i) {
        QWidget* control = children[i];
        const QString name = unnamed.value(control, textOf(control));
        EXPECT_EQ(name, rows[i].text) << "position " << i;
        EXPECT_EQ(control->geometry(), rows[i].geometry) << rows[i].text.toStdString();
    }
    // Resizing the panel moves nothing inside the bar.
    app->window()->resize(600, 300);
    EXPECT_EQ(app->controlBar().playButton()->geometry(), QRect(76, 6, 58, 46));
}

// Looks at the buttons as launched, then changes the play button's face by hand, without starting
// playback. Symbol and text change together; the tip names both actions, so it can stay the same.
TEST_F(StyleAndBarTest, ButtonsCarryTheirSymbolsTipsAndKinds)
{
    const auto app = launch();
    EXPECT_EQ(app->controlBar().playButton()->symbol(), QStringLiteral("play"));
    EXPECT_EQ(app->controlBar().playButton()->toolTip(), QStringLiteral("Empezar o pausar"));
    EXPECT_EQ(app->controlBar().playButton()->accessibleName(), QStringLiteral("Empezar o pausar"));
    EXPECT_EQ(app->controlBar().editButton()->symbol(), QStringLiteral("pencil"));
    EXPECT_EQ(app->controlBar().editButton()->toolTip(), QStringLiteral("Editar guion"));
    EXPECT_TRUE(app->controlBar().editButton()->isCheckable()) << "push-on/push-off";
    EXPECT_FALSE(app->controlBar().playButton()->isCheckable());
    // No X11 request leaves a window out of captures: the tip says so.
    EXPECT_EQ(app->controlBar().captureCheckBox()->toolTip(),
              QStringLiteral("En este sistema las grabaciones y las capturas muestran la ventana "
                             "como cualquier otra: esta casilla solo guarda tu preferencia."));

    app->controlBar().setPlayIcon(true);
    EXPECT_EQ(app->controlBar().playButton()->symbol(), QStringLiteral("pause"));
    EXPECT_EQ(app->controlBar().playButton()->text(), QStringLiteral("Pausa"));
    app->controlBar().setPlayIcon(false);
    EXPECT_EQ(app->controlBar().playButton()->symbol(), QStringLiteral("play"));
    EXPECT_EQ(app->controlBar().playButton()->text(), QStringLiteral("Play"));
    EXPECT_EQ(app->controlBar().playButton()->toolTip(), QStringLiteral("Empezar o pausar"));
}

TEST_F(StyleAndBarTest, TheCaptureBoxIsStoredAndRestored)
{
    {
        // The box's action, as a platform that can leave the panel out
        // sends it (here the box takes no clicks).
        const auto app = launch();
        // setChecked sends no click, so the box's action has to be called by hand after it.
        app->controlBar().captureCheckBox()->setChecked(true);
        app->toggleInvisible();
        EXPECT_EQ(Settings().boolean(QStringLiteral("invisible")), true);
    }
    const auto app = launch();
    EXPECT_TRUE(app->controlBar().captureCheckBox()->isChecked());
}

// The box is disabled here but still shows the stored choice. Both choices are tried, so a box
// stuck on one state, or a launch that resets the setting, would fail in one of the rounds.
TEST_F(StyleAndBarTest, WhereCapturesShowThePanelTheCaptureBoxSaysSoAndKeepsTheStoredChoice)
{
    ASSERT_FALSE(platform::canExcludeFromCapture()) << "no X11 request can";
    for (const bool stored : {false, true}) {
        writeFile(settingsPath(), stored ? "invisible = true\n" : "invisible = false\n");
        const auto app = launch();
        EXPECT_EQ(app->controlBar().captureCheckBox()->text().toStdString(),
                  "Oculto en grabaciones (no disponible en este sistema)");
        EXPECT_FALSE(app->controlBar().captureCheckBox()->isEnabled());
        EXPECT_EQ(app->controlBar().captureCheckBox()->isChecked(), stored);
        QTest::mouseClick(app->controlBar().captureCheckBox(), Qt::LeftButton, {}, QPoint(8, 11));
        EXPECT_EQ(app->controlBar().captureCheckBox()->isChecked(), stored)
            << "a click changes nothing";
        EXPECT_EQ(Settings().boolean(QStringLiteral("invisible")), stored)
            << "kept for a platform that can";
        // In the bar's space, whole and readable.
        const QRect box = app->controlBar().captureCheckBox()->geometry();
        EXPECT_LE(app->controlBar().captureCheckBox()->sizeHint().width(), box.width());
        // The long label may use a smaller font to fit, down to 80% of the map box's.
        EXPECT_GE(app->controlBar().captureCheckBox()->font().pointSizeF(),
                  0.8 * app->controlBar().mapCheckBox()->font().pointSizeF());
        for (QWidget* other :
             app->controlBar().view()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != app->controlBar().captureCheckBox() && other->isVisible()) {
                EXPECT_FALSE(box.intersects(other->geometry())) << other->metaObject()->className();
            }
        }
    }
}

// Reads the caret's colour from a picture of the panel, so what counts is what is drawn, not the
// colour the view reports.
TEST_F(StyleAndBarTest, TheCaretIsDrawnInTheTextColourEvenOnMidGrey)
{
    writeFile(dataFolder() + QStringLiteral("/guion.txt"), "Hola");
    const auto app = launch();
    // The measured case: red text on a grey where inverting the pixels
    // gives #7F7F7F, a caret nobody can see.
    app->controlBar().textColorButton()->setColor(Qt::red);
    // The inverse of 0x80 is 255 - 128 = 127, one step away from the grey itself. The full opacity
    // set next keeps what lies behind the panel from mixing in.
    app->controlBar().backgroundColorButton()->setColor(QColor(0x80, 0x80, 0x80));
    app->controlBar().opacitySlider()->setValue(1);
    app->storeStyleValues();
    // The text view needs the focus to draw its caret, and a window that is not active does not
    // give it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->window()));
    app->controlBar().editButton()->click();
    // textCursor returns a copy, so the move has no effect until the cursor is set again. At the
    // end of the text the caret is clear of the letters, which are red too and could pass for it.
    QTextCursor cursor = app->playback().scrollView()->textView()->textCursor();
    cursor.movePosition(QTextCursor::End);
    app->playback().scrollView()->textView()->setTextCursor(cursor);
    ASSERT_TRUE(app->playback().scrollView()->textView()->hasFocus());

    QWidget* content = app->window()->centralWidget();
    const QImage image = content->grab().toImage();
    // The caret's rectangle is in the viewport's coordinates and the picture is of the central
    // widget, so it is mapped from one to the other.
    const QRect caret = app->playback().scrollView()->textView()->cursorRect().translated(
        app->playback().scrollView()->textView()->viewport()->mapTo(content, QPoint(0, 0)));
    ASSERT_TRUE(image.rect().contains(caret.center()));
    const QColor at = image.pixelColor(caret.left(), caret.center().y());
    EXPECT_EQ(at, QColor(Qt::red)) << at.name().toStdString();
}

// Tries both wells, each with its own title. The panel is made 200 wide at the screen's left edge,
// which leaves room beside it; the case without room has its own test below.
TEST_F(StyleAndBarTest, TheColourDialogIsTitledWithItsWellSpeaksSpanishAndOpensBesideThePanel)
{
    const auto app = launch();
    // A narrow panel at the screen's left edge: room on its right.
    const QRect screen = app->window()->screen()->availableGeometry();
    app->window()->setGeometry(screen.left(), screen.top() + 40, 200, 300);
    for (const auto& [well, title] :
         {std::pair{app->controlBar().textColorButton(), "Color texto"},
          std::pair{app->controlBar().backgroundColorButton(), "Color fondo"}}) {
        QTest::mouseClick(well, Qt::LeftButton);
        QColorDialog* dialog = well->dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(title));
        QStringList texts;
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            texts << label->text();
        // The end of the word is enough, and it avoids the accent and the shortcut's ampersand.
        EXPECT_TRUE(texts.join(u'|').contains(QStringLiteral("sicos"))) // "Colores &básicos"
            << texts.join(u'|').toStdString();
        EXPECT_FALSE(texts.join(u'|').contains(QStringLiteral("Basic colors")));
        // The place follows from the panel's frame, title bar included, from the size the dialog
        // asks for and from the free part of the screen.
        EXPECT_EQ(dialog->pos(),
                  platform::placeBeside(app->window()->frameGeometry(), dialog->sizeHint(),
                                        app->window()->screen()->availableGeometry()));
        dialog->close();
    }
}

// Compares the width each text asks for with the width it has, then measures the underline in a
// picture of the link. The 5000 characters bring up the link.
TEST_F(StyleAndBarTest, NoTextOfTheBarOrTheNoticeIsCutAndTheLinkIsUnderlinedWhole)
{
    writeFile(dataFolder() + QStringLiteral("/guion.txt"), QByteArray(5000, 'x'));
    const auto app = launch();
    QList<QWidget*> controls = app->controlBar().view()->findChildren<QWidget*>();
    controls << app->editMode().moreButton() << app->editMode().counter();
    for (QWidget* control : controls) {
        if (textOf(control).isEmpty())
            continue; // sliders and wells: nothing to cut
        EXPECT_LE(control->sizeHint().width(), control->width())
            << textOf(control).toStdString() << " needs " << control->sizeHint().width();
    }

    // The underline runs under the whole title: its row has ink from the
    // first letter's column to the last one's.
    const QImage image = app->editMode().moreButton()->grab().toImage();
    // Any ink replaces these start values. With none, inkRight stays at -1 and the check after the
    // loops stops the test.
    int inkLeft = image.width(), inkRight = -1, widestRow = 0;
    for (int y = 0; y < image.height(); ++y) {
        int inRow = 0;
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 100) {
                ++inRow;
                inkLeft = qMin(inkLeft, x);
                inkRight = qMax(inkRight, x);
            }
        }
        // Letters leave gaps in their rows and an unbroken underline does not, so the fullest row
        // is the underline.
        widestRow = qMax(widestRow, inRow);
    }
    ASSERT_GT(inkRight, inkLeft);
    // Ink from column 10 to 109 covers 100 columns and the limit is 109 - 10 - 1 = 98, so the line
    // may fall two pixels short. A line broken between words would miss by more.
    EXPECT_GE(widestRow, inkRight - inkLeft - 1) << "one row, the underline, spans the text";
}

// With the panel filling the screen, the dialog has to lie over it. It may cover the left part of
// the text, but not the wells, the opacity slider or the map.
TEST_F(StyleAndBarTest, WithNoRoomBesideThePanelTheColourDialogCoversOnlyTheTextsLeftPart)
{
    const auto app = launch();
    const QRect screen = app->window()->screen()->availableGeometry();
    for (const bool map : {true, false}) {
        // The map is on at launch, so the first round leaves it alone and the second turns it off.
        if (app->showsMap() != map)
            app->toggleMap();
        app->window()->setGeometry(screen.adjusted(10, 10, -10, -10));
        for (ColorButton* well :
             {app->controlBar().textColorButton(), app->controlBar().backgroundColorButton()}) {
            QTest::mouseClick(well, Qt::LeftButton);
            QColorDialog* dialog = well->dialog();
            ASSERT_NE(dialog, nullptr);
            const QRect placed(dialog->pos(), dialog->sizeHint());
            // The dialog's position is in screen coordinates, so the controls' rectangles are
            // turned into those before they are compared.
            const auto global = [](const QWidget* view) {
                return QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
            };
            EXPECT_TRUE(screen.contains(placed));
            EXPECT_EQ(placed.left(), app->window()->geometry().left()) << "over the left part";
            for (const QWidget* kept : std::initializer_list<const QWidget*>{
                     app->controlBar().textColorButton(), app->controlBar().backgroundColorButton(),
                     app->controlBar().opacitySlider(), app->miniMap()}) {
                // With the map off, the hidden strip has no place to keep free.
                if (kept->isVisible()) {
                    EXPECT_FALSE(placed.intersects(global(kept)))
                        << kept->metaObject()->className() << " map " << map;
                }
            }
            dialog->close();
        }
    }
}
