// The three buttons: what each does on touch-down, slide on, slide off and lift, driven
// through the view's touch protocol; click sounds; images; creation in code; hide and show;
// buttons nested in sprites; buttons destroyed with or before their view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetKit.h"
#include "ui/vlButton.h"
#include "ui/vlButtonActivation.h"
#include "ui/vlScaleButton.h"
#include "ui/vlSprite.h"

using widgets::desc;
using widgets::imageOf;
using widgets::list;

namespace {

using Names = std::vector<std::string>;

// GoogleTest makes a new fixture object for each test, so the recorded firings start empty. Within
// one test they keep adding up, even across several views, because nothing here clears them.
class ButtonTest : public widgets::WidgetTest {
protected:
    /// A view with one button built from `entry` at (200, 300); "go" is bound to a recorder.
    template <class T>
    T* button(const char* type, eng::ValueDict entry) {
        entry.set("type", type);
        // Only a missing position is filled in, so a test can still pass its own, "{0, 0}"
        // included. The default is the same point as `on`, which lets the touches below hit the
        // button without further setup.
        if (!entry.has("position")) entry.set("position", "{200, 300}");
        T* b = single<T>(view, std::move(entry));
        // The check avoids a null dereference when no view came out of the build; the tests then
        // stop at their own ASSERT_NE on the returned button.
        if (view) bind(view.get(), "go");
        return b;
    }
    /// Records every firing of `signal` in `view`.
    void bind(vlView* v, const std::string& signal) {
        // The lambda runs long after this call has returned, so it keeps its own copy of the
        // signal name. It also captures the fixture, which must therefore outlive the last touch
        // sent to the view. Both vectors grow by one entry per firing, so equal indexes describe
        // the same firing.
        v->registerButtonSelector(signal, v, [this, signal](vlButtonInterface* b) {
            fired.push_back(signal);
            firedBy.push_back(b);
        });
    }
    /// A view of its own for a button made in code, at (200, 300).
    void adopt(vlButtonInterface* b) {
        eng::RefPtr<vlButtonInterface> keep(b);  // building the view drains the release pool
        view = buildView(desc({{"objects", list({})}}));
        b->setPosition(eng::Vec2(200, 300));
        // The button has to be added before `keep` goes out of scope: from then on the view's
        // reference is what keeps it alive.
        view->addChild(b);
        bind(view.get(), "go");
    }

    // Holds the view, and through it the buttons the tests use as raw pointers. Building the next
    // view replaces this one, so a pointer from an earlier button() call must not be used after
    // the next call.
    eng::RefPtr<vlView> view;
    Names fired;
    // Plain pointers that own nothing. They are compared for identity and not followed, so an
    // entry may outlast its button.
    std::vector<vlButtonInterface*> firedBy;
};

// `on` is the centre of a button at the default position. A 150 by 150 image reaches 75 to each
// side of it, so `off`, 400 and 600 away, is well outside.
const eng::Vec2 on(200, 300), off(600, 900);

// Follows one finger through a whole gesture. The pressed scale is the resting scale times (1 +
// activeScale), here 1 × (1 − 0.1) = 0.9.
TEST_F(ButtonTest, ScaleButtonPressSlideOffSlideOnLift) {
    auto* b = button<vlScaleButton>(
        "vlScaleButton",
        desc({{"normalSprite", "btn_pause.png"}, {"signal", "go"}, {"clickSound", "click.mp3"}}));
    ASSERT_NE(b, nullptr);
    // The description gives no activeScale, so this is the default, and it shrinks the button.
    EXPECT_FLOAT_EQ(b->activeScale, -0.1f);
    EXPECT_EQ(preloaded(), Names{"click.mp3"}) << "the click is preloaded when the button is built";

    // With a finger id other than 0, a touchId that was never stored cannot pass by happening to
    // be zero.
    ASSERT_TRUE(view->touchBegan(on, 3));
    EXPECT_EQ(b->touchId, 3);
    EXPECT_FLOAT_EQ(b->getScaleX(), 0.9f);
    EXPECT_FLOAT_EQ(b->getScaleY(), 0.9f);
    EXPECT_EQ(played(), Names{"click.mp3"});

    // Sliding off ends the pressed look but not the capture: the same finger can come back and
    // press the button again.
    view->touchMoved(off, 3);
    EXPECT_FLOAT_EQ(b->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(b->getScaleY(), 1.0f);
    EXPECT_TRUE(fired.empty());

    // The second press gives 0.9 again and not 0.9 × 0.9 = 0.81, because sliding off put the
    // resting scale back first.
    view->touchMoved(on, 3);
    EXPECT_FLOAT_EQ(b->getScaleX(), 0.9f);
    EXPECT_FLOAT_EQ(b->getScaleY(), 0.9f);
    EXPECT_EQ(played().size(), 1u) << "sliding back on does not click";

    view->touchEnded(on, 3);
    EXPECT_FLOAT_EQ(b->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(b->getScaleY(), 1.0f);
    // One firing for the whole gesture, however often the finger crossed the edge, and the
    // callback is handed the button that was pressed.
    EXPECT_EQ(fired, Names{"go"});
    EXPECT_EQ(firedBy, std::vector<vlButtonInterface*>{b});
}

TEST_F(ButtonTest, ScaleButtonFiresOnlyForTheFingerThatPressedIt) {
    auto* b =
        button<vlScaleButton>("vlScaleButton", desc({{"normalSprite", "btn_pause.png"}, {"signal", "go"}}));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(view->touchBegan(on, 1));
    // Finger 2 lifts at the very point where finger 1 holds the button, so only the finger id can
    // tell the two apart.
    view->touchEnded(on, 2);
    EXPECT_TRUE(fired.empty());
    EXPECT_FLOAT_EQ(b->getScaleX(), 0.9f) << "still held by finger 1";
    view->touchEnded(on, 1);
    EXPECT_EQ(fired, Names{"go"});
    EXPECT_FLOAT_EQ(b->getScaleX(), 1.0f);
}

TEST_F(ButtonTest, ScaleButtonScaledByALayoutReturnsToThatScale) {
    // 150 wide on screen → 225: the layout gives it scale 1.5.
    auto* b = button<vlScaleButton>(
        "vlScaleButton", desc({{"normalSprite", "btn_pause.png"},
                               {"signal", "go"},
                               {"layouts", list({desc({{"absWidthScale", "true"}, {"width", "225"}})})}}));
    ASSERT_NE(b, nullptr);
    ASSERT_FLOAT_EQ(b->getScaleX(), 1.5f);
    ASSERT_TRUE(view->touchBegan(on, 0));
    // The press multiplies the scale the layout gave: 1.5 × (1 − 0.1) = 1.35. A press that set a
    // fixed 0.9 would make the button jump to a much smaller size.
    EXPECT_FLOAT_EQ(b->getScaleX(), 1.35f);
    EXPECT_FLOAT_EQ(b->getScaleY(), 1.35f);
    view->touchEnded(on, 0);
    // The lift goes back to the scale the button had before the press, not to 1.
    EXPECT_FLOAT_EQ(b->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(b->getScaleY(), 1.5f);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(ButtonTest, ScaleButtonActiveScaleFromTheDescription) {
    auto* b = button<vlScaleButton>("vlScaleButton",
                                    desc({{"normalSprite", "btn_pause.png"}, {"activeScale", "0.2"}}));
    ASSERT_NE(b, nullptr);
    // Set after the build and different on each axis, so the press must start from the scale at
    // touch-down: 2.0 × 1.2 = 2.4 and 0.5 × 1.2 = 0.6. A positive activeScale makes the button
    // grow.
    b->setScale(2.0f, 0.5f);
    b->touchDown(0);
    EXPECT_FLOAT_EQ(b->getScaleX(), 2.4f);
    EXPECT_FLOAT_EQ(b->getScaleY(), 0.6f);
    // lost() is called directly here, without a view passing on a touch. It must bring back each
    // axis on its own, so one remembered scale for both would not do.
    b->lost(0);
    EXPECT_FLOAT_EQ(b->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(b->getScaleY(), 0.5f);
}

TEST_F(ButtonTest, ScaleButtonActiveScaleIsReadAsADecimalNumberOnly) {
    // Like the colours: the leading decimal number of the text, 0 when there is none or it
    // does not fit a float. Hexadecimal, infinities and not-a-number are no decimal numbers.
    const std::pair<const char*, float> cases[] = {
        {"0.2", 0.2f}, {" -0.5", -0.5f}, {"+.25", 0.25f}, {"0.3abc", 0.3f}, {"1e-1", 0.1f},
        {"0x10", 0},   {"nan", 0},       {"NAN", 0},      {"inf", 0},       {"-infinity", 0},
        {"1e40", 0},   {"abc", 0},       {"-", 0},
    };
    // Each round builds a new view and button from one text. The trace adds that text to a failure
    // message, since the expected number alone would not tell which row failed.
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        auto* b = button<vlScaleButton>("vlScaleButton",
                                        desc({{"normalSprite", "btn_pause.png"}, {"activeScale", text}}));
        ASSERT_NE(b, nullptr);
        // "0x10" gives 0 because reading stops at the x and leaves the leading 0. "1e40" is a
        // proper decimal number but lies above the largest float, about 3.4e38, so it reads 0 and
        // not infinity.
        EXPECT_FLOAT_EQ(b->activeScale, expected);
    }
    // A missing entry and an unreadable one differ: without the entry the default of -0.1 stays,
    // while a text such as "abc" gives 0, which means a press without any change of size.
    auto* plain = button<vlScaleButton>("vlScaleButton", desc({{"normalSprite", "btn_pause.png"}}));
    EXPECT_FLOAT_EQ(plain->activeScale, -0.1f);
}

// The switch fires on the touch that turns it on. While it is on, further touches are still
// captured but neither fire nor click, until code turns it off again.
TEST_F(ButtonTest, ActivationTouchedTwiceFiresAndClicksOnce) {
    auto* b = button<vlButtonActivation>("vlButtonActivation", desc({{"normalSprite", "sound_on.png"},
                                                                     {"activeSprite", "sound_off.png"},
                                                                     {"signal", "go"},
                                                                     {"clickSound", "click.mp3"}}));
    ASSERT_NE(b, nullptr);
    // At rest the switch shows normalSprite; activeSprite replaces it once the switch is on.
    EXPECT_EQ(imageOf(*b), "sound_on.png");
    EXPECT_FALSE(b->isActive());

    ASSERT_TRUE(view->touchBegan(on, 5));
    EXPECT_EQ(fired, Names{"go"}) << "fires on touch-down";
    EXPECT_TRUE(b->isActive());
    EXPECT_EQ(b->touchId, 5);
    EXPECT_EQ(imageOf(*b), "sound_off.png");
    view->touchEnded(on, 5);

    // A different finger goes through a full gesture on the switch that is already on. Sliding off
    // and back on is included because a push button would take that as a new press.
    ASSERT_TRUE(view->touchBegan(on, 6)) << "the view still captures the finger";
    view->touchMoved(off, 6);
    view->touchMoved(on, 6);
    view->touchEnded(on, 6);
    // The counts still hold only the first touch, so the second one added no firing and no click.
    EXPECT_EQ(fired, Names{"go"});
    EXPECT_EQ(played(), Names{"click.mp3"});
    EXPECT_TRUE(b->isActive());
    // The view let go of the switch when that finger lifted, so the view still takes touches.
    EXPECT_EQ(view->activeButton, nullptr);

    // Reset from code: the next touch fires again. The image stays the active one.
    b->setActive(false);
    EXPECT_FALSE(b->isActive());
    // setActive(false) changes the state only. Code that wants the resting picture back has to set
    // it separately.
    EXPECT_EQ(imageOf(*b), "sound_off.png");
    view->touchBegan(on, 7);
    // Two entries in total: one from finger 5 and one from finger 7 after the reset. Finger 6, in
    // between, added none.
    EXPECT_EQ(fired, (Names{"go", "go"}));
}

// The click is one plain play of the effect: no loop, pitch 1, pan 0, gain 1. Push buttons
// click on touch-down and fire on lift; the switch fires on touch-down and clicks after.
TEST_F(ButtonTest, ClickIsOnePlainPlayAndComesInItsPlaceAroundTheFiring) {
    // clicksWhenFired is the number of plays already recorded at the moment the signal's callback
    // runs: 1 when the click comes before the firing, 0 when it comes after.
    struct Case {
        const char* type;
        eng::ValueDict entry;
        size_t clicksWhenFired;
    };
    const Case cases[] = {
        {"vlButton", desc({{"normalSprite", "btn_pause.png"}, {"selectedSprite", "btn_resume.png"}}), 1},
        {"vlScaleButton", desc({{"normalSprite", "btn_pause.png"}}), 1},
        {"vlButtonActivation", desc({{"normalSprite", "sound_on.png"}, {"activeSprite", "sound_off.png"}}),
         0},
    };
    for (const Case& c : cases) {
        // The table is const, so the extra keys go into a copy for this round.
        eng::ValueDict entry = c.entry;
        entry.set("clickSound", "click.mp3");
        entry.set("signal", "tap");  // "go" is bound to the fixture's recorder
        auto* b = button<vlButtonInterface>(c.type, entry);
        ASSERT_NE(b, nullptr) << c.type;
        // The callback below refers to this local vector, so no touch may reach this view once the
        // round is over. The next round binds its own vector on a new view.
        std::vector<size_t> clicksAtFiring;
        view->registerButtonSelector(
            "tap", view.get(), [&](vlButtonInterface*) { clicksAtFiring.push_back(playCalls().size()); });
        // Empties the record after the build, so that playCalls() counts only what this round's
        // touch does. Otherwise the clicks of the earlier button types would be counted too.
        platform().recordingAudio().clearCalls();
        ASSERT_TRUE(view->touchBegan(on, 0)) << c.type;
        view->touchEnded(on, 0);
        // Comparing with a vector of one element checks two things at once: the signal fired
        // exactly once, and the given number of clicks came before it.
        EXPECT_EQ(clicksAtFiring, std::vector<size_t>{c.clicksWhenFired}) << c.type;
        const std::vector<eng::RecordedAudioCall> plays = playCalls();
        // The click must have been played by the end of the gesture for all three types, also for
        // the switch, which had none when it fired. Stopping here on a wrong count protects the
        // reads of plays[0] below.
        ASSERT_EQ(plays.size(), 1u) << c.type;
        EXPECT_EQ(widgets::baseName(plays[0].path), "click.mp3") << c.type;
        EXPECT_FALSE(plays[0].loop) << c.type;
        EXPECT_FLOAT_EQ(plays[0].pitch, 1.0f) << c.type;
        EXPECT_FLOAT_EQ(plays[0].pan, 0.0f) << c.type;
        EXPECT_FLOAT_EQ(plays[0].gain, 1.0f) << c.type;
    }
}

// This button shows a press by its picture instead of its scale: selectedSprite while the finger
// is on it, normalSprite after it slides off or lifts. The disabled picture is only stored, as the
// button stays enabled throughout.
TEST_F(ButtonTest, PushButtonShowsItsSelectedImageWhileHeld) {
    auto* b = button<vlButton>("vlButton", desc({{"normalSprite", "btn_pause.png"},
                                                 {"selectedSprite", "btn_resume.png"},
                                                 {"disabledSprite", "btn_close.png"},
                                                 {"signal", "go"},
                                                 {"clickSound", "click.mp3"}}));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->normalSprite, "btn_pause.png");
    EXPECT_EQ(b->selectedSprite, "btn_resume.png");
    EXPECT_EQ(b->disabledSprite, "btn_close.png");
    EXPECT_EQ(imageOf(*b), "btn_pause.png");

    ASSERT_TRUE(view->touchBegan(on, 0));
    EXPECT_EQ(imageOf(*b), "btn_resume.png");
    EXPECT_EQ(played(), Names{"click.mp3"});
    view->touchMoved(off, 0);
    EXPECT_EQ(imageOf(*b), "btn_pause.png");
    view->touchMoved(on, 0);
    EXPECT_EQ(imageOf(*b), "btn_resume.png");
    EXPECT_EQ(played().size(), 1u);
    // A push button waits for the lift, so pressing, leaving and returning have fired nothing yet.
    EXPECT_TRUE(fired.empty());
    view->touchEnded(on, 0);
    EXPECT_EQ(imageOf(*b), "btn_pause.png");
    EXPECT_EQ(fired, Names{"go"});
}

// A cancel restores the look just as a lift does but must not fire, whether the press was shown by
// picture or by scale.
TEST_F(ButtonTest, CancelledTouchRestoresWithoutFiring) {
    auto* push = button<vlButton>(
        "vlButton",
        desc({{"normalSprite", "btn_pause.png"}, {"selectedSprite", "btn_resume.png"}, {"signal", "go"}}));
    ASSERT_NE(push, nullptr);
    view->touchBegan(on, 0);
    // The cancel comes at `on`, where a lift would have fired, so it is the kind of event and not
    // its place that holds the signal back.
    view->touchCancelled(on, 0);
    EXPECT_EQ(imageOf(*push), "btn_pause.png");

    auto* scale =
        button<vlScaleButton>("vlScaleButton", desc({{"normalSprite", "btn_pause.png"}, {"signal", "go"}}));
    ASSERT_NE(scale, nullptr);
    view->touchBegan(on, 0);
    view->touchCancelled(on, 0);
    EXPECT_FLOAT_EQ(scale->getScaleX(), 1.0f);
    // One check covers both buttons, since the recorder is not cleared between the two views.
    EXPECT_TRUE(fired.empty());
}

TEST_F(ButtonTest, EmptySignalReactsButCallsNothing) {
    struct Case {
        const char* type;
        eng::ValueDict entry;
    };
    const Case cases[] = {
        {"vlButton", desc({{"normalSprite", "btn_pause.png"}, {"selectedSprite", "btn_resume.png"}})},
        {"vlScaleButton", desc({{"normalSprite", "btn_pause.png"}})},
        {"vlButtonActivation", desc({{"normalSprite", "sound_on.png"}, {"activeSprite", "sound_off.png"}})},
    };
    // An empty signal turns off only the firing. The look and the click must still work for each
    // type.
    for (const Case& c : cases) {
        eng::ValueDict entry = c.entry;
        entry.set("clickSound", "click.mp3");
        entry.set("signal", "");
        auto* b = button<vlButtonInterface>(c.type, entry);
        ASSERT_NE(b, nullptr) << c.type;
        // Even a method bound to the empty name is not called.
        bind(view.get(), "");
        // Clears the plays of earlier rounds, so the exact comparison with one click below holds
        // for each type on its own.
        platform().recordingAudio().clearCalls();
        // Taken before the touch, because the resting picture differs from type to type.
        const std::string restImage = imageOf(*b);
        ASSERT_TRUE(view->touchBegan(on, 0)) << c.type;
        // The types show a press in different ways: the push button and the switch change their
        // picture, the scale button goes from 1 to 0.9. Either change counts, so one check serves
        // all three.
        const bool looksPressed = imageOf(*b) != restImage || b->getScaleX() != 1.0f;
        EXPECT_TRUE(looksPressed) << c.type << " shows the press";
        view->touchEnded(on, 0);
        EXPECT_EQ(played(), Names{"click.mp3"}) << c.type;
        EXPECT_TRUE(fired.empty()) << c.type;
    }
}

TEST_F(ButtonTest, SetNormalSpriteOnAHiddenButtonWaitsForTheNextCallWhileShown) {
    vlScaleButton* b = vlScaleButton::create("sound_on.png", "go");
    ASSERT_NE(b, nullptr);
    adopt(b);
    // hide() clears both flags, enabled and visible, and show() sets both again.
    b->hide();
    EXPECT_FALSE(b->enabled);
    EXPECT_FALSE(b->isVisible());
    // The name is stored at once, but the picture changes only if the button is enabled at the
    // time of the call. Name and picture therefore disagree from here until the setter is called
    // again.
    b->setNormalSprite("sound_off.png");
    EXPECT_EQ(b->normalSprite, "sound_off.png");
    EXPECT_EQ(imageOf(*b), "sound_on.png");
    b->show();
    EXPECT_TRUE(b->enabled);
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(imageOf(*b), "sound_on.png") << "show() does not change the image";
    // The stored name is already this one, yet the call has to load the picture. A shortcut that
    // returned early on an equal name would leave the old picture in place.
    b->setNormalSprite("sound_off.png");
    EXPECT_EQ(imageOf(*b), "sound_off.png");
}

TEST_F(ButtonTest, SetDisabledSpriteShowsOnlyWhileDisabled) {
    vlScaleButton* b = vlScaleButton::create("sound_on.png", "go");
    ASSERT_NE(b, nullptr);
    adopt(b);
    // While the button is enabled, the setter only remembers the name.
    b->setDisabledSprite("btn_close.png");
    EXPECT_EQ(b->disabledSprite, "btn_close.png");
    EXPECT_EQ(imageOf(*b), "sound_on.png");
    b->enabled = false;
    // The same name is given a second time because the setter looks at the enabled flag when it is
    // called; now it also shows the picture.
    b->setDisabledSprite("btn_close.png");
    EXPECT_EQ(imageOf(*b), "btn_close.png");
    EXPECT_TRUE(b->isVisible()) << "disabling alone leaves the button visible";
}

TEST_F(ButtonTest, HiddenOrDisabledButtonsAreSkippedButACaptureEndsNormally) {
    auto* b =
        button<vlScaleButton>("vlScaleButton", desc({{"normalSprite", "btn_pause.png"}, {"signal", "go"}}));
    ASSERT_NE(b, nullptr);
    b->hide();
    // touchBegan returns false when no button takes the finger. hide() clears both flags, and the
    // second attempt below shows that clearing enabled alone is enough to be skipped.
    EXPECT_FALSE(view->touchBegan(on, 0));
    b->show();
    b->enabled = false;
    EXPECT_FALSE(view->touchBegan(on, 0));
    b->enabled = true;

    // Hidden while held: the lift still fires it.
    ASSERT_TRUE(view->touchBegan(on, 0));
    b->hide();
    // The flags decide who may take a new finger. This one was captured at touch-down, so its lift
    // goes straight to the held button even though hide() has cleared both flags.
    view->touchEnded(on, 0);
    EXPECT_EQ(fired, Names{"go"});
}

// In each create() call used here the last argument is the signal and the pictures come before it.
// The shorter forms of vlButton leave the names that were not given empty.
TEST_F(ButtonTest, CreationInCode) {
    vlButton* full = vlButton::create("btn_pause.png", "btn_resume.png", "btn_close.png", "a");
    vlButton* two = vlButton::create("btn_pause.png", "b");
    vlButton* three = vlButton::create("btn_pause.png", "btn_resume.png", "c");
    vlButtonActivation* act = vlButtonActivation::create("sound_on.png", "sound_off.png", "d");
    vlScaleButton* scale = vlScaleButton::create("btn_menu.png", "btn_close.png", "e");
    // Checked together before the first use, as the lines below read fields of all five.
    ASSERT_TRUE(full && two && three && act && scale);

    EXPECT_EQ((Names{full->normalSprite, full->selectedSprite, full->disabledSprite, full->signal}),
              (Names{"btn_pause.png", "btn_resume.png", "btn_close.png", "a"}));
    EXPECT_EQ((Names{two->selectedSprite, two->disabledSprite, two->signal}), (Names{"", "", "b"}));
    EXPECT_EQ((Names{three->selectedSprite, three->disabledSprite, three->signal}),
              (Names{"btn_resume.png", "", "c"}));
    EXPECT_EQ((Names{act->normalSprite, act->activeSprite, act->signal}),
              (Names{"sound_on.png", "sound_off.png", "d"}));
    EXPECT_FALSE(act->isActive());
    // A scale button keeps its image names only through the two setters.
    EXPECT_EQ((Names{scale->normalSprite, scale->disabledSprite, scale->signal}), (Names{"", "", "e"}));
    // The five types share these starting values through their common base. No view is set yet,
    // because that happens only when a button is added under one.
    for (vlButtonInterface* b : std::vector<vlButtonInterface*>{full, two, three, act, scale}) {
        EXPECT_FALSE(b->notTextureFiltering);
        EXPECT_TRUE(b->enabled);
        EXPECT_TRUE(b->clickSound.empty());
        EXPECT_EQ(b->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
        EXPECT_EQ(b->view, nullptr);
        EXPECT_EQ(b->getTexture()->getMinFilter(), eng::kGlLinear);
    }
    EXPECT_EQ(imageOf(*scale), "btn_menu.png");
    EXPECT_EQ(scale->getContentSize(), eng::Size(150, 150));

    // Its press keeps its size (activeScale 0), and it fires once added under a view.
    EXPECT_FLOAT_EQ(scale->activeScale, 0.0f);
    // Building the view inside adopt() drains the release pool, and nothing here holds the other
    // four buttons, so they must not be used after this call.
    adopt(scale);
    // adopt() binds "go" only, while this button was created with the signal "e".
    bind(view.get(), "e");
    ASSERT_TRUE(view->touchBegan(on, 0));
    // The pressed scale is 1 × (1 + 0) = 1, unlike a button built from a description without
    // activeScale, which shrinks to 0.9.
    EXPECT_FLOAT_EQ(scale->getScaleX(), 1.0f);
    view->touchEnded(on, 0);
    EXPECT_EQ(fired, Names{"e"});
    EXPECT_TRUE(played().empty()) << "no click sound was given";
}

TEST_F(ButtonTest, AButtonOutsideAnyViewStillChangesItsLookAndDoesNotCrash) {
    vlButton* b = vlButton::create("btn_pause.png", "btn_resume.png", "go");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->view, nullptr);
    // With no view to pass on touches, the test calls the button's own handlers. The new look and
    // the finger id must not depend on a view.
    b->touchDown(4);
    EXPECT_EQ(b->touchId, 4);
    EXPECT_EQ(imageOf(*b), "btn_resume.png");
    b->pressed(4);  // fires into no view: nothing to call
    EXPECT_EQ(imageOf(*b), "btn_pause.png");
}

// Covers two ways of having no selected picture: no name given, and a name that cannot be loaded.
// In both the press leaves the normal picture in place.
TEST_F(ButtonTest, AMissingSelectedImageKeepsTheButtonTouchable) {
    // No selected image: while held it keeps its picture and size, so a finger that moves a
    // little does not lose it.
    vlButton* b = vlButton::create("btn_pause.png", "go");
    ASSERT_NE(b, nullptr);
    adopt(b);
    ASSERT_TRUE(view->touchBegan(on, 0));
    EXPECT_EQ(imageOf(*b), "btn_pause.png");
    EXPECT_EQ(b->getContentSize(), eng::Size(150, 150));
    // 10 points off the centre is still inside the 150 by 150 box, which reaches 75 each way. If
    // the press had emptied the picture and its size, this small move would count as sliding off.
    view->touchMoved(on + eng::Vec2(10, 10), 0);
    EXPECT_EQ(view->activeButton, b);
    view->touchEnded(on + eng::Vec2(10, 10), 0);
    EXPECT_EQ(fired, Names{"go"});

    // Here the name is given but no such picture exists. The button is never added to a view, so
    // its handler is called directly.
    vlButton* broken = vlButton::create("btn_pause.png", "noSuchImage.png", "go");
    ASSERT_NE(broken, nullptr);
    broken->touchDown(0);
    EXPECT_EQ(imageOf(*broken), "btn_pause.png");
}

TEST_F(ButtonTest, NotTextureFilteringFromTheDescription) {
    auto* b =
        button<vlButton>("vlButton", desc({{"normalSprite", "btn_top.png"}, {"notTextureFiltering", "1"}}));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->notTextureFiltering);
    // The filter is read from the texture and not from the button, so buttons sharing a texture
    // would share the setting. "btn_top.png" is used by no other test here; a button without the
    // flag has the linear filter.
    EXPECT_EQ(b->getTexture()->getMinFilter(), eng::kGlNearest);
    EXPECT_EQ(b->getTexture()->getWrapS(), eng::kGlClampToEdge);
}

TEST_F(ButtonTest, PositionAtTheOriginIsNotApplied) {
    // The entry has a position, so the fixture adds no default. "{0, 0}" counts as no position
    // given, and the place set by the layout, (11, 22), stays; applying it would have moved the
    // button to (0, 0).
    auto* b = button<vlButton>(
        "vlButton", desc({{"normalSprite", "btn_pause.png"},
                          {"position", "{0, 0}"},
                          {"layouts", list({desc({{"absPos", "true"}, {"posX", "11"}, {"posY", "22"}})})}}));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getPosition(), eng::Vec2(11, 22));
}

TEST_F(ButtonTest, AButtonInsideASpriteFiresThroughTheView) {
    view = buildView(
        desc({{"objects", list({desc({{"type", "vlSprite"},
                                      {"spriteName", "panel_hud.png"},
                                      {"position", "{384, 512}"},
                                      {"objects", list({desc({{"type", "vlButton"},
                                                              {"strTag", "inner"},
                                                              {"normalSprite", "btn_pause.png"},
                                                              {"selectedSprite", "btn_resume.png"},
                                                              {"signal", "go"},
                                                              {"position", "{100, 60}"}})})}})})}}));
    bind(view.get(), "go");
    // The tag is looked up from the view although the button sits one level deeper. The cast gives
    // null both for a missing node and for one of another type.
    auto* inner = dynamic_cast<vlButton*>(view->getNodeForTag("inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->view, view.get());
    // The nested button is in the view's own list, next to no other, since the sprite itself is
    // not a button.
    EXPECT_EQ(view->buttons, std::vector<vlButtonInterface*>{inner});
    // The panel (420 × 120, centred on 384, 512) has its origin at (174, 452); the button's
    // centre is at (100, 60) in it.
    const eng::Vec2 centre(274, 512);
    // 384 − 420 / 2 = 174 and 512 − 120 / 2 = 452, then 174 + 100 = 274 and 452 + 60 = 512. The
    // box must be in the view's coordinates: in the panel's own it would span 25 to 175 across and
    // miss this point.
    ASSERT_TRUE(inner->getBoundingBox().containsPoint(centre));
    ASSERT_TRUE(view->touchBegan(centre, 2));
    view->touchEnded(centre, 2);
    EXPECT_EQ(fired, Names{"go"});
    EXPECT_EQ(firedBy, std::vector<vlButtonInterface*>{inner});
}

TEST_F(ButtonTest, AButtonDestroyedBeforeItsViewLeavesTheViewsList) {
    auto* b = button<vlButton>("vlButton", desc({{"normalSprite", "btn_pause.png"}, {"signal", "go"}}));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(view->touchBegan(on, 0));
    // Makes sure the button is held when it goes away; otherwise the check for a cleared
    // activeButton below would prove nothing.
    ASSERT_EQ(view->activeButton, b);
    b->removeFromParent();  // the view held the only reference: the button is destroyed
    // From here on `b` points to a destroyed object, so only the view is examined. Both the list
    // and activeButton must have dropped it, or the lift below would reach freed memory.
    EXPECT_TRUE(view->buttons.empty());
    EXPECT_EQ(view->activeButton, nullptr);
    view->touchEnded(on, 0);
    EXPECT_TRUE(fired.empty());
}

TEST_F(ButtonTest, ButtonsDestroyedWithTheirViewLeaveItsListsAlone) {
    // Buttons directly under the view and nested in sprites, some captured: dropping the view
    // destroys all of them after its own lists are gone (the sanitizer build checks that
    // nothing reaches into them).
    view = buildView(
        desc({{"objects",
               list({desc({{"type", "vlScaleButton"},
                           {"normalSprite", "btn_pause.png"},
                           {"position", "{200, 300}"}}),
                     desc({{"type", "vlSprite"},
                           {"spriteName", "panel_row.png"},
                           {"position", "{384, 700}"},
                           {"objects", list({desc({{"type", "vlButton"}, {"normalSprite", "btn_menu.png"}}),
                                             desc({{"type", "vlButtonActivation"},
                                                   {"normalSprite", "sound_on.png"}})})}})})}}));
    // The list holds the button directly under the view and the two inside the sprite.
    ASSERT_EQ(view->buttons.size(), 3u);
    ASSERT_TRUE(view->touchBegan(on, 0));
    // Takes a reference of its own to one button, which then lives on after the view and its other
    // children are gone.
    eng::RefPtr<vlButtonInterface> survivor(view->buttons[1]);
    // Finger 0 has not lifted, so the view goes away while one of its buttons is still captured.
    view.reset();
    // A button that outlives its view forgets it instead of pointing at freed memory.
    EXPECT_EQ(survivor->view, nullptr);
    // With its view gone, the button must go through a press and a lift like one that was never
    // added to a view.
    survivor->touchDown(0);
    survivor->pressed(0);
}

}  // namespace
