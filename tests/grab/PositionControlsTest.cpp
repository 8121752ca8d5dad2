#include "grab/PositionControls.h"

#include "NavRig.h"
#include "media/PositionText.h"
#include "support/MediaFacts.h"
#include "support/QStringPrinter.h"
#include "support/TestMedia.h"

#include <QApplication>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{

constexpr int64_t Frame = 400'000; // 25 fps

int Steps(int64_t position)
{
    return int(position / TNavMan::SliderUnit);
}

// A shown and active window with the position field and, next in the focus chain, the slider,
// wired to a navigation manager on a 10 s clip.
class PositionControls : public testing::Test
{
  protected:
    void SetUp() override
    {
        edit = new QLineEdit(&window);
        slider = new QSlider(Qt::Horizontal, &window);
        slider->move(0, 40);
        rig = std::make_unique<NavRig>();
        ASSERT_TRUE(rig->Open(TestMedia::Path(MediaFacts::H264Aac.file)));
        controls = std::make_unique<TPositionControls>(*edit, *slider, rig->nav);
        rig->nav.PositionTyping = true;
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        slider->setFocus(); // the window gave it to the field, the first in the chain
        ASSERT_FALSE(edit->hasFocus());
    }

    void Settle() { NavRig::Pump(); }

    QWidget window;
    QLineEdit *edit = nullptr;
    QSlider *slider = nullptr;
    std::unique_ptr<NavRig> rig;
    std::unique_ptr<TPositionControls> controls;
};

} // namespace

// The field and the slider show the picture on screen after seeks and steps, and the slider spans
// the limits.
TEST_F(PositionControls, FollowThePictureOnScreen)
{
    TNavMan &nav = rig->nav;
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), Steps(nav.EndLimit));
    nav.PreciseSeek(30'000'000);
    Settle();
    EXPECT_EQ(edit->text(), QStringLiteral("0:00:03:00"));
    EXPECT_EQ(slider->value(), Steps(30'000'000));
    nav.FindByInternalId(QStringLiteral("naAvanceFrame"))->trigger();
    Settle();
    EXPECT_EQ(edit->text(), QStringLiteral("0:00:03:01"));
    EXPECT_EQ(slider->value(), Steps(30'000'000 + Frame));

    nav.SetRange(false, 20'000'000, 60'000'000);
    EXPECT_EQ(slider->minimum(), Steps(20'000'000));
    EXPECT_EQ(slider->maximum(), Steps(60'000'000 - Frame));
}

// While a seek runs the field is in grey italics; after it, upright and black.
TEST_F(PositionControls, TheFieldShowsASeekUnderWay)
{
    std::vector<std::pair<bool, QString>> looks; // italics, text colour
    // Connected after the controls: sees the field as they left it.
    QObject::connect(&rig->nav, &TNavMan::SeekingChanged, [&] {
        looks.emplace_back(edit->font().italic(), edit->palette().color(QPalette::Text).name());
    });
    rig->nav.PreciseSeek(50'000'000);
    const std::vector<std::pair<bool, QString>> expected{{true, "#c0c0c0"}, {false, "#000000"}};
    EXPECT_EQ(looks, expected);
}

// Enter in the field goes to the typed position and moves the focus on to the slider when typed
// positions are on; otherwise the key stays with the field. While it has the focus, the field
// keeps what is typed; once left, it follows the picture again.
TEST_F(PositionControls, TypingAPosition)
{
    TNavMan &nav = rig->nav;
    const struct {
        bool typing;
        int64_t landed;
        QWidget *focus;
    } cases[] = {{false, 40'000'000, edit}, {true, 62'000'000, slider}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typing);
        nav.PositionTyping = c.typing;
        nav.PreciseSeek(30'000'000);
        Settle();
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
        nav.PreciseSeek(40'000'000);
        Settle();
        EXPECT_EQ(edit->text(), QStringLiteral("0:00:03:00")) << "the field is the user's";
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("0:00:06:05"));
        QTest::keyClick(edit, Qt::Key_Return);
        Settle();
        EXPECT_EQ(nav.CurrentPosition(), c.landed);
        EXPECT_EQ(QApplication::focusWidget(), c.focus);
        EXPECT_EQ(edit->text(), QStringLiteral("0:00:06:05"));
        slider->setFocus();
        nav.FindByInternalId(QStringLiteral("naAvanceFrame"))->trigger();
        Settle();
        EXPECT_EQ(edit->text(), PositionText(c.landed + Frame, Frame)) << "followed again";
    }
}

// A held slider stays where the user puts it; the picture goes where it is let go, and where a
// click or a key moves it.
TEST_F(PositionControls, TheSliderTakesThePicture)
{
    TNavMan &nav = rig->nav;
    nav.PreciseSeek(62'000'000);
    Settle();
    slider->setSliderDown(true);
    nav.PreciseSeek(10'000'000);
    Settle();
    EXPECT_EQ(slider->value(), Steps(62'000'000)) << "held: not moved";
    slider->setSliderPosition(Steps(80'000'000));
    EXPECT_EQ(nav.CurrentPosition(), 10'000'000) << "no seek while dragged";
    slider->setSliderDown(false);
    Settle();
    EXPECT_EQ(nav.CurrentPosition(), 80'000'000);
    EXPECT_EQ(edit->text(), QStringLiteral("0:00:08:00"));

    slider->triggerAction(QAbstractSlider::SliderToMinimum);
    Settle();
    EXPECT_EQ(nav.CurrentPosition(), 0);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    Settle();
    EXPECT_EQ(nav.CurrentPosition(), nav.EndLimit);
    EXPECT_EQ(slider->value(), slider->maximum());
}

// The manager and the widgets may go in any order: the wiring to each goes with it.
TEST_F(PositionControls, EitherSideMayGoFirst)
{
    delete slider;
    rig->nav.PreciseSeek(30'000'000);
    Settle();
    EXPECT_EQ(edit->text(), QStringLiteral("0:00:03:00"));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    rig.reset();
    edit->clearFocus(); // the field's focus events reach the controls with no manager left
    EXPECT_FALSE(edit->hasFocus());
}
