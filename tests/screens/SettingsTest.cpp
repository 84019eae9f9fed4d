// The settings dialog played through the window: each setting's button changes what it says,
// saves it and applies it (the effects volume, the language of every open screen), and what
// was saved is what a new process shows; the volumes stay within 0..100 %; the languages go
// round; each link reported to analytics before its page is asked for, with the studio's
// address reaching the host; the report made even when the host cannot open pages;
// "settings" logged when shown; closing; taking every touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PlayKit.h"
#include "eng/Audio.h"
#include "screens/vlMainMenuView.h"
#include "screens/vlSettings.h"
#include "screens/vlSoundSwitch.h"
#include "services/vlLocalize.h"
#include "services/vlSaves.h"
#include "services/vlStudioLinks.h"
#include "ui/vlButtonInterface.h"
#include "ui/vlLabel.h"
#include "ui/vlScaleButton.h"

namespace {

using playkit::Texts;

// Reads the table as it is at the moment of the call, so after a change of language the same key
// gives the new text. A text to compare with later must be stored before the change.
std::string L(const std::string& key) { return vlLocalize::instance().getStr(key); }

/// The text of the first label under `node` shown for the text key `key`, or "".
std::string labelFor(eng::Node* node, const std::string& key) {
    // The node itself is tried before its children, depth first. The search goes by text key,
    // which also finds labels the tests have no tag for, such as a title.
    if (auto* label = dynamic_cast<vlLabel*>(node); label && label->getLocalKey() == key)
        return label->getString();
    for (eng::Node* child : node->getChildren()) {
        const std::string found = labelFor(child, key);
        // An empty text means "not found", so a matching label that shows nothing is passed over
        // and the search goes on to the next child.
        if (!found.empty()) return found;
    }
    return "";
}

class SettingsTest : public playkit::PlayTest {
protected:
    void TearDown() override {
        // The table is the process's: the next test finds the device's language again.
        vlLocalize::instance().useLanguage("");
        PlayTest::TearDown();
    }
    vlSettings* open() { return show(vlSettings::create()); }
    /// Every value the dialog shows, in its order.
    std::string values() const {
        // The seven values are joined as "a | b | c", with no bar before the first. The vibration
        // value is not among them, so tests of that switch read it separately.
        std::string all;
        for (const char* tag : {"musicValue", "soundValue", "musicVolumeValue", "soundVolumeValue",
                                "languageValue", "aimValue", "flashesValue"})
            all += (all.empty() ? "" : " | ") + text(tag);
        return all;
    }
    /// Taps the button tagged `tag` `times` times.
    void tapTimes(const std::string& tag, int times) {
        // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test
        // goes on with its next line.
        for (int i = 0; i < times; ++i) ASSERT_TRUE(tap(tag));
    }
};

TEST_F(SettingsTest, AFreshInstallShowsEverySettingsDefault) {
    open();
    // No language has been chosen yet, so the row says it follows the device instead of naming a
    // language.
    EXPECT_EQ(values(), L("optOn") + " | " + L("optOn") + " | 100 % | 100 % | " + L("optDevice") + " | " +
                            L("optAimClassic") + " | " + L("optOff"));
    for (const char* caption : {"musicCaption", "soundCaption", "musicVolumeCaption", "soundVolumeCaption",
                                "languageCaption", "aimCaption", "flashesCaption"})
        EXPECT_FALSE(text(caption).empty()) << caption;
}

TEST_F(SettingsTest, EachSettingChangesWhatItSaysAndANewProcessShowsIt) {
    // Made in the parent, so that the directory outlives both children and the second finds what
    // the first has saved.
    sltest::TempDir saves("sl-settings-restart");
    ASSERT_FALSE(saves.path().empty());
    // The player changes everything; then the process is killed at once.
    sltest::ChildResult player = sltest::runChild(
        [&] {
            eng::KeyValueStore::setSaveDirectory(saves.path());
            open();
            tap("musicBtn");
            tap("soundBtn");
            // A tap moves a volume by 10 %, so three taps bring the music from 100 to 70 and the
            // two on the next line bring the effects to 80.
            tapTimes("musicVolumeDown", 3);
            tapTimes("soundVolumeDown", 2);
            tapTimes("languageBtn", 2);  // the device's, then the first two shipped: en, ru
            tap("aimBtn");
            tap("flashesBtn");
            platform().setCanVibrate(true);
            // A second dialog, opened once the device can buzz, because the first was made without
            // a vibration switch in sight.
            open();
            tap("vibrationBtn");
            return values();
        },
        /*killAfter=*/true);
    // Ending by the kill is part of the test: a setting written only at an orderly exit would be
    // lost to the reader.
    ASSERT_TRUE(player.killed);

    sltest::ChildResult reader = sltest::runChild([&] {
        eng::KeyValueStore::setSaveDirectory(saves.path());
        // A new process builds its table in the saved language, as the game's start does.
        vlLocalize table("applicationSettings.plist", "localization.plist", vlSaves::getLanguage());
        // Has to come before the dialog opens, since its texts are taken from the process's table.
        vlLocalize::instance() = table;
        open();
        return values() + " || " + table.getCurrentLocal() + " " + std::to_string(vlSaves::getMusicOn()) +
               std::to_string(vlSaves::getSoundOn()) + " " + std::to_string(vlSaves::getMusicVolume()) + " " +
               std::to_string(vlSaves::getSoundVolume()) + " " + std::to_string(vlSaves::getDirectAim()) +
               std::to_string(vlSaves::getFewerFlashes()) + std::to_string(vlSaves::getVibrationOn());
    });
    ASSERT_TRUE(reader.exited);
    // The children changed only their own tables. The parent's `L` still answers in its own
    // language, so the expected Russian texts need a table built here.
    vlLocalize russian("applicationSettings.plist", "localization.plist", "ru");
    auto R = [&](const char* key) { return russian.getStr(key); };
    const std::string shown = R("optOff") + " | " + R("optOff") + " | 70 % | 80 % | " + R("languageName") +
                              " | " + R("optAimDirect") + " | " + R("optOn");
    EXPECT_EQ(player.output, shown);
    // The tail reads: language ru, music and sound both off (00), volumes 70 and 80, then direct
    // aim on, fewer flashes on and vibration off (110).
    EXPECT_EQ(reader.output, shown + " || ru 00 70 80 110");
}

// The buzz's switch is shown where the device can buzz, and only there.
TEST_F(SettingsTest, TheVibrationSwitchIsOfferedWhereTheDeviceCanBuzz) {
    eng::RefPtr<vlSettings> without(open());
    EXPECT_FALSE(find("vibrationBtn")->isVisible());
    EXPECT_FALSE(find("vibrationCaption")->isVisible());
    // A hidden button still has a place, so the tap goes to that point. Another row may stand
    // there now and take it, so only the vibration setting is checked.
    tapAt(centreOf("vibrationBtn"));
    EXPECT_TRUE(vlSaves::getVibrationOn()) << "a hidden switch is not pressed";
    // As many steps as there are buttons are enough to go right round the ring, so a hidden switch
    // left in it would come up.
    for (size_t i = 0; i < without->buttons.size(); ++i) {
        without->focusNextButton();
        EXPECT_NE(without->getFocusedButton(), find("vibrationBtn")) << "nor reached by the focus ring";
    }
    ASSERT_TRUE(tap("closeBtn"));
    frames(1);

    // Set before the next dialog is opened, as the switch's row is laid out for the device the
    // dialog finds.
    platform().setCanVibrate(true);
    open();
    ASSERT_TRUE(find("vibrationBtn")->isVisible());
    EXPECT_TRUE(find("vibrationCaption")->isVisible());
    EXPECT_EQ(text("vibrationValue"), L("optOn"));
    ASSERT_TRUE(tap("vibrationBtn"));
    EXPECT_FALSE(vlSaves::getVibrationOn());
    EXPECT_EQ(text("vibrationValue"), L("optOff"));
}

TEST_F(SettingsTest, WithoutTheBuzzsRowTheOtherRowsShareItsPlaceEvenly) {
    const char* captions[] = {"musicCaption",    "soundCaption", "musicVolumeCaption", "soundVolumeCaption",
                              "languageCaption", "aimCaption",   "flashesCaption"};
    platform().setCanVibrate(true);
    eng::RefPtr<vlSettings> with(open());
    // The two ends of the rows are measured with the vibration row in sight, while this dialog is
    // still open to be searched. They are the fixed points for the layout without it.
    const float top = find("musicCaption")->getPosition().y;
    const float bottom = find("vibrationCaption")->getPosition().y;
    const float followUs = find("vkBtn")->getPosition().y;
    ASSERT_TRUE(tap("closeBtn"));
    frames(1);

    platform().setCanVibrate(false);
    open();
    // Seven rows have six gaps between the same two ends. With a top of 700 and a bottom of 280
    // the pitch is 70, and the rows stand at 700, 630, 560 and so on down to 280.
    const float pitch = (bottom - top) / 6.0f;
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(find(captions[i])->getPosition().y, top + pitch * static_cast<float>(i), 0.01f) << captions[i];
    // A volume row has two buttons and a value beside its caption, and all of them have to move
    // with it.
    for (const char* control : {"musicVolumeDown", "musicVolumeValue", "musicVolumeUp"})
        EXPECT_EQ(find(control)->getPosition().y, find("musicVolumeCaption")->getPosition().y) << control;
    EXPECT_EQ(find("flashesBtn")->getPosition().y, bottom) << "the last row takes the hidden one's place";
    EXPECT_EQ(find("vkBtn")->getPosition().y, followUs) << "what is below the rows stays";
    const bool fewer = vlSaves::getFewerFlashes();
    ASSERT_TRUE(tap("flashesBtn"));
    EXPECT_NE(vlSaves::getFewerFlashes(), fewer) << "the hidden switch under it takes no tap";
    EXPECT_TRUE(vlSaves::getVibrationOn());
}

TEST_F(SettingsTest, TheEffectsVolumeFollowsTheSwitchAndTheVolumeAtOnce) {
    open();
    EXPECT_FLOAT_EQ(eng::Audio::instance().getEffectsVolume(), 1.0f);
    ASSERT_TRUE(tap("soundVolumeDown"));
    EXPECT_FLOAT_EQ(eng::Audio::instance().getEffectsVolume(), 0.9f);
    ASSERT_TRUE(tap("soundBtn"));
    EXPECT_FLOAT_EQ(eng::Audio::instance().getEffectsVolume(), 0.0f);
    EXPECT_STREQ(vlSoundSwitch::picture(), "sound_off.png") << "the menu's and the pause dialog's switch";
    // This tap takes the saved volume from 90 back to 100 % while nothing can be heard; the switch
    // still holds the applied volume at zero.
    ASSERT_TRUE(tap("soundVolumeUp"));
    EXPECT_FLOAT_EQ(eng::Audio::instance().getEffectsVolume(), 0.0f) << "the volume of a switched-off sound";
    ASSERT_TRUE(tap("soundBtn"));
    // 1.0 and not 0.9 shows that the step made while the sound was off was kept.
    EXPECT_FLOAT_EQ(eng::Audio::instance().getEffectsVolume(), 1.0f);
    EXPECT_TRUE(vlSaves::getSoundOn());
}

TEST_F(SettingsTest, VolumesStayWithinNoneAndFull) {
    open();
    struct Case {
        const char* button;
        int taps;
        const char* value;
        const char* shown;
    };
    // The cases share one dialog, so each starts where the last one for that volume ended. Ten of
    // the eleven taps down bring the music from 100 to 0 and the last does nothing. Had it gone on
    // to -10, the single tap up would show 0 % instead of 10 %.
    const Case cases[] = {
        {"musicVolumeUp", 2, "musicVolumeValue", "100 %"},
        {"musicVolumeDown", 11, "musicVolumeValue", "0 %"},
        {"musicVolumeUp", 1, "musicVolumeValue", "10 %"},
        {"soundVolumeDown", 12, "soundVolumeValue", "0 %"},
        {"soundVolumeUp", 15, "soundVolumeValue", "100 %"},
    };
    for (const Case& c : cases) {
        tapTimes(c.button, c.taps);
        EXPECT_EQ(text(c.value), c.shown) << c.button << " x" << c.taps;
    }
    EXPECT_EQ(vlSaves::getMusicVolume(), 10);
    EXPECT_EQ(vlSaves::getSoundVolume(), 100);
    // A store edited by hand: the volume read is still within its range.
    eng::KeyValueStore::shared().setInt("MusicVolume", 250);
    eng::KeyValueStore::shared().setInt("SoundVolume", -7);
    // These values were written past the setters, so it is the getter that has to bring 250 down
    // to 100 and, below, -7 up to 0.
    EXPECT_EQ(vlSaves::getMusicVolume(), 100);
    EXPECT_EQ(vlSaves::getSoundVolume(), 0);
}

TEST_F(SettingsTest, TheLanguagesGoRoundFromTheDevicesThroughEveryShippedOne) {
    open();
    const std::vector<std::string>& codes = vlLocalize::instance().getLanguages();
    // Shipping one more language changes this number.
    ASSERT_EQ(codes.size(), 10u);
    for (const std::string& code : codes) {
        ASSERT_TRUE(tap("languageBtn"));
        EXPECT_EQ(vlSaves::getLanguage(), code);
        EXPECT_EQ(vlLocalize::instance().getCurrentLocal(), code);
        EXPECT_EQ(text("languageValue"), vlLocalize::instance().getStr("languageName")) << code;
    }
    // One tap more than there are languages: from the last one the round returns to the empty
    // code, which stands for the device's language.
    ASSERT_TRUE(tap("languageBtn"));
    EXPECT_EQ(vlSaves::getLanguage(), "");
    // A table built without a chosen language shows which one the device's settings lead to,
    // whatever machine runs the test.
    EXPECT_EQ(vlLocalize::instance().getCurrentLocal(),
              vlLocalize("applicationSettings.plist", "localization.plist").getCurrentLocal());
    EXPECT_EQ(text("languageValue"), L("optDevice"));
}

TEST_F(SettingsTest, ALanguageChosenRelabelsEveryOpenScreenAtOnce) {
    vlMainMenuView* menu = show(vlMainMenuView::create());
    ASSERT_NE(menu, nullptr);
    menu->setCurrentScore(0);  // a result, whose caption the menu sets itself
    open();
    // Kept as a copy from before the change, to prove below that the label's text really became
    // another one.
    const std::string englishRecord = labelFor(menu, "record");
    EXPECT_EQ(englishRecord, L("record"));
    tapTimes("languageBtn", 2);  // en, then ru
    ASSERT_EQ(vlLocalize::instance().getCurrentLocal(), "ru");
    EXPECT_EQ(labelFor(menu, "record"), L("record"));
    // The check above would also hold if both languages gave the same text; this one rules that
    // out.
    EXPECT_NE(labelFor(menu, "record"), englishRecord);
    EXPECT_EQ(text("currentScoreStr"), L("current"));
    // The button's caption is part of its picture, so a new language has to change the sprite's
    // name as well as the labels.
    EXPECT_EQ(node<vlScaleButton>("startBtn")->normalSprite, "start_ru.png");
    EXPECT_EQ(text("musicCaption"), L("optMusic"));
    EXPECT_EQ(text("aimValue"), L("optAimClassic"));
    EXPECT_EQ(labelFor(topView(), "settings"), L("settings")) << "the dialog's own title";
}

TEST_F(SettingsTest, ShownWithItsButtonsAndLogged) {
    sltest::LogLines log;
    vlSettings* settings = open();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(topView(), settings);
    // Equality with the whole journal: opening the dialog makes this one call to the host and no
    // other.
    EXPECT_EQ(host.journal(), Texts{"logViewShowed(settings)"});
    for (const char* tag :
         {"closeBtn", "vkBtn", "twBtn", "fbBtn", "moreBtn", "musicBtn", "soundBtn", "musicVolumeDown",
          "musicVolumeUp", "soundVolumeDown", "soundVolumeUp", "languageBtn", "aimBtn", "flashesBtn"})
        EXPECT_NE(node<vlButtonInterface>(tag), nullptr) << tag;
}

TEST_F(SettingsTest, EachLinkIsReportedBeforeItsPageIsAskedFor) {
    struct Link {
        const char* tag;
        Texts calls;
    };
    const Link links[] = {
        {"vkBtn", {"logEvent(Marcketing, GoToVK)", std::string("openURL(") + vlStudioLinks::vkPage + ")"}},
        {"twBtn", {"logEvent(Marcketing, GoToTW)", std::string("openURL(") + vlStudioLinks::twPage + ")"}},
        {"fbBtn", {"logEvent(Marcketing, GoToFB)", std::string("openURL(") + vlStudioLinks::fbPage + ")"}},
        {"moreBtn", {"logEvent(Marcketing, showMoreGamesClicked)", "showMoreGames()"}},
    };
    eng::RefPtr<vlSettings> settings(open());
    ASSERT_TRUE(settings);
    for (const Link& link : links) {
        // Drops the record of the dialog being shown and the calls of the link before, so the
        // journal holds this tap's calls alone.
        host.clear();
        ASSERT_TRUE(tap(link.tag));
        EXPECT_EQ(host.journal(), link.calls) << link.tag;
        EXPECT_EQ(topView(), settings.get()) << "a link keeps the dialog open";
    }
    // Following links sends nothing over the game's event bus.
    EXPECT_EQ(bus.events(), std::vector<vlEventType>{});
}

TEST_F(SettingsTest, TheStudiosAddressesReachTheOpener) {
    open();
    for (const char* tag : {"vkBtn", "twBtn", "fbBtn"}) ASSERT_TRUE(tap(tag));
    EXPECT_EQ(host.pages(), (Texts{vlStudioLinks::vkPage, vlStudioLinks::twPage, vlStudioLinks::fbPage}));
    // `rfind` from position 0 can match only at the very start, so this asks whether the address
    // begins with the scheme.
    for (const std::string& page : host.pages()) EXPECT_EQ(page.rfind("https://", 0), 0u) << page;
}

TEST_F(SettingsTest, ALinkIsReportedEvenWhenTheHostCannotOpenIt) {
    struct Case {
        const char* missing;  // the host method that is not there
        const char* tag;
        const char* report;
    };
    const Case cases[] = {{"openURL", "vkBtn", "logEvent(Marcketing, GoToVK)"},
                          {"showMoreGames", "moreBtn", "logEvent(Marcketing, showMoreGamesClicked)"}};
    eng::RefPtr<vlSettings> settings(open());
    for (const Case& c : cases) {
        playkit::HostProbe partial("", c.missing);  // takes the host's place while it lives
        ASSERT_TRUE(tap(c.tag));
        // The report is the whole journal: the missing method leaves no entry, and its absence
        // must not keep the report from being made first.
        EXPECT_EQ(partial.journal(), Texts{c.report}) << c.missing;
        EXPECT_EQ(topView(), settings.get());
    }
}

TEST_F(SettingsTest, CloseTakesTheDialogAwayAndNothingBehindIsTouched) {
    auto* below = show(playkit::TouchCatcher::make());
    // The reference keeps the dialog alive after it has left the stack, so its pointer can still
    // be asked about.
    eng::RefPtr<vlSettings> settings(open());
    // Neither point is on a link, which the empty `pages` at the end confirms. The dialog must
    // take both taps, so the catcher under it counts none.
    tapAt(eng::Vec2(3, 3));
    tapAt(centreOf("vkBtn") + eng::Vec2(0, 400));
    EXPECT_EQ(below->touches, 0);
    EXPECT_TRUE(onStack(settings.get()));
    ASSERT_TRUE(tap("closeBtn"));
    frames(1);
    EXPECT_FALSE(onStack(settings.get()));
    EXPECT_EQ(topView(), below);
    EXPECT_EQ(host.pages(), Texts{});
}

TEST_F(SettingsTest, ALinkTappedInTheFrameThatClosesTheDialogIsNotFollowed) {
    eng::RefPtr<vlView> settings(open());
    host.clear();
    // All three taps arrive in one frame, the close first. The dialog is still alive then through
    // the reference above, so it must itself ignore the presses that come after its closing, from
    // the same finger or another.
    queueTap("closeBtn");
    queueTap("vkBtn");
    queueTap("moreBtn", 1);
    frames(1);
    EXPECT_FALSE(onStack(settings.get()));
    // Not even the report to analytics may be made, not just the opening of the page.
    EXPECT_EQ(host.journal(), Texts{});
}

}  // namespace
