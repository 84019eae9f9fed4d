// vlMainMenuView.h — the screen between battles, and the result of the last one.
//
// Built from "mainUI.plist": the points to spend and the record, play, the leaderboard, the
// upgrade and settings dialogs, the sound switch, and sharing on the social networks (only
// the VK button is offered; the FB and TW flows work the same). After a battle it shows the
// battle's points; a new record is saved, reported to the leaderboard and pays its points
// once more for each network it is shared on, once per network, its reward blinking beside
// the share button until then.
//
// The screen is the social connector's delegate while it waits for a network and withdraws
// before it is destroyed. A network's button shows one spinner and takes no touches from
// its post until the network answers (even inside the request); a post that does not reach
// the host is answered as failed at once, and only an answer to a waiting post pays. Keys: Enter and Space play, M switches the sound. The screen takes every
// touch. Depends on ui/vlView.h, bridge/vlSocialDelegate.h (the battle, the game screen, the
// dialogs, services and bridge in the .cpp).
#pragma once

#include <map>
#include <set>
#include <string>

#include "bridge/vlSocialDelegate.h"
#include "eng/Label.h"
#include "ui/vlView.h"

class vlButtonInterface;
class vlScaleButton;

/// The main menu and results screen.
class vlMainMenuView : public vlView, public vlSocialDelegate {
public:
    /// The screen built from "mainUI.plist", autoreleased; null when it cannot be built.
    static vlMainMenuView* create();
    ~vlMainMenuView() override;

    using vlView::init;
    /// The view, its signals and keys, its tagged nodes, the start button of the player's
    /// language, the record, the sound switch; no result yet.
    bool init(const eng::ValueDict& dict) override;
    /// Makes this the results screen of a battle that ended with `score` (call once, before
    /// the screen is pushed). A score above the record is a new record: saved, reported and
    /// rewarded for sharing; the record label keeps showing the old one.
    void setCurrentScore(int score);
    /// Logs the view to analytics ("mainView") and shows the points to spend.
    void viewWillAppear() override;
    /// The labels of the description, the start button's lettering and the result's caption
    /// in the new language.
    void localeChanged() override;
    /// Turns the spinners; blinks the sharing reward (0.7 s on, 0.7 s off).
    void update(float dt) override;
    /// The buttons get the touch; the answer is always true, so the battle below gets none.
    bool touchBegan(const eng::Vec2& point, int id) override;

    /// The texts posted: the game, the record or the result, with the hashtag (TW: and the
    /// game's page).
    std::string getFBText() const;
    std::string getTWText() const;
    std::string getVKText() const;
    /// Takes the sharing reward of network `key` ("fb", "tw", "vk") off its button.
    void removeRewardLabel(const std::string& key);

    /// Counts the play, takes the menu away and starts a battle (with the tutorial for a new
    /// player); while the battle's pictures are on their way, waits for them first.
    void playBtnSelector(vlButtonInterface* button);
    void topClicked(vlButtonInterface* button);
    void upgradesClicked(vlButtonInterface* button);
    void settingsClicked(vlButtonInterface* button);
    void soundBtnSelector(vlButtonInterface* button);
    void fbClicked(vlButtonInterface* button);
    void twClicked(vlButtonInterface* button);
    void vkClicked(vlButtonInterface* button);

    void postFBComplited() override;
    void postFBError() override;
    void loginFBComplited() override;
    void loginFBError() override;
    void postTWComplited() override;
    void postTWError() override;
    void loginTWComplited() override;
    void loginTWError() override;
    void postVKComplited() override;
    void postVKError() override;
    void loginVKComplited() override;
    void loginVKError() override;
    void showLoading() override;
    void hideLoading() override;

    // Nodes of the description, found by tag; not owned. Null when the description lacks one.
    eng::Label* scoresLabel = nullptr;
    eng::Label* recordLabel = nullptr;
    eng::Label* currentScoreLabel = nullptr;
    eng::Label* currentScoreCaption = nullptr;
    vlScaleButton* twButton = nullptr;
    vlScaleButton* vkButton = nullptr;
    vlScaleButton* fbButton = nullptr;
    /// The networks whose post was sent and not answered yet: only their answers pay.
    std::set<std::string> pendingPosts;
    /// The spinner on each network's button while it waits (the button's child).
    std::map<std::string, eng::Node*> spinners;
    /// The sharing reward beside each network's button (the button's child).
    std::map<std::string, eng::Label*> rewardLabels;
    /// The button each reward stands on.
    std::map<std::string, vlScaleButton*> rewardButtons;
    /// The battle's points given to setCurrentScore; -1 when the screen shows no result.
    int lastScore = -1;
    bool newRecord = false;
    bool twRewarded = false;
    bool fbRewarded = false;
    bool vkRewarded = false;
    float blinkTimer = 0;
    /// Play was pressed while the battle's pictures were on their way: the battle starts once
    /// they are there.
    bool waitingToPlay = false;

protected:
    vlMainMenuView() = default;
    /// The start button lettered in the current language ("start_" + code + ".png").
    void showStartLettering();

private:
    /// One social network: its names, button, reward flag and requests.
    struct Network;
    static const Network kFB, kTW, kVK;

    /// The text shared: the game, the record or the result, and the hashtag.
    std::string postText() const;
    /// A share button pressed: logs in first when needed, else posts.
    void share(const Network& net);
    /// A login completed: posts, then reports the login.
    void loginCompleted(const Network& net);
    /// Waits with a spinner on the button and posts, unless a post of that network is
    /// already waiting; a post that does not reach the host has failed. The wait comes
    /// first, so an answer given inside the request finds it.
    void postAndWait(const Network& net);
    /// The post completed: the reward (once per network for a new record), the report, the
    /// spinner and the reward label gone, the button back. An answer to no waiting post only
    /// reports it: nothing is paid for a post this screen never sent.
    void postCompleted(const Network& net);
    /// The post failed: the spinner gone, the button back.
    void postFailed(const Network& net);
    /// The network's button takes touches again, if it is shown.
    void giveButtonBack(const Network& net);
    /// Takes the spinner of `key` off its button, if there is one.
    void removeSpinner(const std::string& key);
    /// Puts a turning spinner on `button`, kept under `key`.
    void addSpinner(const std::string& key, vlScaleButton* button);
    /// Play pressed before the battle's pictures came: the start button spins until they do.
    void waitToPlay();
};
