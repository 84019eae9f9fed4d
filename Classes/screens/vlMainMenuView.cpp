// vlMainMenuView.cpp — the main menu: play, dialogs, sound, the result and sharing it.
#include "screens/vlMainMenuView.h"

#include <climits>  // INT_MAX

#include "battle/vlGameSceneBly.h"
#include "bridge/vlGaming.h"
#include "bridge/vlMarcketing.h"
#include "bridge/vlSocial.h"
#include "eng/Device.h"
#include "eng/FileSystem.h"  // the battle's pictures may be on their way
#include "eng/Log.h"
#include "screens/vlGameViewController.h"
#include "screens/vlPrices.h"
#include "screens/vlSettings.h"
#include "screens/vlSoundSwitch.h"
#include "screens/vlTaggedNode.h"
#include "screens/vlUpgradeMenu.h"
#include "services/vlDesign.h"
#include "services/vlLocalize.h"
#include "services/vlSaves.h"
#include "services/vlUtils.h"
#include "ui/vlScaleButton.h"
#include "ui/vlSprite.h"
#include "ui/vlUINodeFactory.h"
#include "ui/vlUINodeViewHolder.h"
#include "ui/vlViewController.h"

namespace {

constexpr const char* kScreen = "vlMainMenuView";
const eng::Color3B kRecordColor(200, 50, 0);
const eng::Color3B kRewardColor(229, 224, 144);
/// Seconds the sharing reward is shown, then hidden.
constexpr float kBlinkInterval = 0.7f;
/// How fast a spinner turns: radians per second (anticlockwise).
constexpr float kSpinnerSpeed = 4;
/// The start button's spinner among the networks' ones.
const char* const kStartKey = "start";
/// The sharing reward's font size on a screen of the design width.
constexpr float kRewardFontSize = 400;
/// The room between the share button and its reward, × the button's width.
constexpr float kRewardGap = 0.1f;
/// The room the reward leaves at the screen's right edge, × the screen's width.
constexpr float kRewardMargin = 0.02f;

std::string L(const std::string& key) { return vlLocalize::instance().getStr(key); }

void setText(eng::Label* label, const std::string& text) {
    if (label) label->setString(text);
}

// The result is in the node's own coordinates, which suits the position of a child. The node must
// not be null.
eng::Vec2 centreOf(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return eng::Vec2(size.width / 2, size.height / 2);
}

/// Just right of `node`, level with its middle, in its own space.
eng::Vec2 besideOf(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return eng::Vec2(size.width * (1 + kRewardGap), size.height / 2);
}

/// Makes `node` (anchored at its left edge) smaller when it would reach past the screen's
/// right edge: the reward's size follows the screen's width twice over (its font and its
/// button's scale), so a long one on a wide screen would not fit.
void keepOnScreen(eng::Node* node) {
    const float right = designScale() * kDesignWidth * (1 - kRewardMargin);
    const eng::Rect box = vlUINodeViewHolder::worldBoundingBox(node);
    if (box.maxX() <= right || box.size.width <= 0 || right <= box.minX()) return;
    node->setScale(node->getScale() * (right - box.minX()) / box.size.width);
}

}  // namespace

// What differs between the networks. The member pointers pick a button and a flag on whichever
// menu is given, so the rows hold no state of a menu themselves. The key also indexes spinners,
// rewardLabels and rewardButtons.
struct vlMainMenuView::Network {
    const char* key;  ///< "fb", "tw", "vk"
    vlScaleButton* vlMainMenuView::*button;
    bool vlMainMenuView::*rewarded;
    bool (vlSocial::*isLogin)();
    bool (vlSocial::*login)();
    /// Sends the post request; true when it reached the host.
    bool (*post)(const vlMainMenuView& menu);
    const char* loginAction;
    const char* postAction;
    const char* recordAction;
};

const vlMainMenuView::Network vlMainMenuView::kFB{
    "fb",
    &vlMainMenuView::fbButton,
    &vlMainMenuView::fbRewarded,
    &vlSocial::isLoginFB,
    &vlSocial::loginFB,
    [](const vlMainMenuView& m) { return vlSocial::instance()->postFB(m.getFBText(), L("fbCaption")); },
    "loginFBComplited",
    "postFBComplited",
    "postFBComplitedRecord"};
const vlMainMenuView::Network vlMainMenuView::kTW{
    "tw",
    &vlMainMenuView::twButton,
    &vlMainMenuView::twRewarded,
    &vlSocial::isLoginTW,
    &vlSocial::loginTW,
    [](const vlMainMenuView& m) { return vlSocial::instance()->postTW(m.getTWText()); },
    "loginTWComplited",
    "postTWComplited",
    "postTWComplitedRecord"};
const vlMainMenuView::Network vlMainMenuView::kVK{
    "vk",
    &vlMainMenuView::vkButton,
    &vlMainMenuView::vkRewarded,
    &vlSocial::isLoginVK,
    &vlSocial::loginVK,
    [](const vlMainMenuView& m) { return vlSocial::instance()->postVK(m.getVKText()); },
    "loginVKComplited",
    "postVKComplited",
    "postVKComplitedRecord"};

vlMainMenuView* vlMainMenuView::create() {
    eng::Dictionary* dict = vlView::descriptionFromFile("mainUI.plist");
    if (!dict) return nullptr;
    return eng::initAndAutorelease(new vlMainMenuView(),
                                   [&](vlMainMenuView* menu) { return menu->init(dict->values()); });
}

vlMainMenuView::~vlMainMenuView() {
    // A late answer of a network must find no delegate rather than a destroyed screen.
    vlSocial::instance()->resignDelegate(this);
}

bool vlMainMenuView::init(const eng::ValueDict& dict) {
    if (!vlView::init(dict)) return false;
    // The screen may sleep while the menu shows; a battle keeps it on (see playBtnSelector).
    eng::keepScreenOn(false);
    registerButtonSelector("play", &vlMainMenuView::playBtnSelector);
    registerButtonSelector("topClick", &vlMainMenuView::topClicked);
    registerButtonSelector("upgradesOpen", &vlMainMenuView::upgradesClicked);
    registerButtonSelector("settingsClick", &vlMainMenuView::settingsClicked);
    registerButtonSelector("sound", &vlMainMenuView::soundBtnSelector);
    registerButtonSelector("fbClick", &vlMainMenuView::fbClicked);
    registerButtonSelector("twClick", &vlMainMenuView::twClicked);
    registerButtonSelector("vkClick", &vlMainMenuView::vkClicked);
    bindKey(eng::Key::Enter, "startBtn");
    bindKey(eng::Key::Space, "startBtn");
    bindKey(eng::Key::M, "soundBtn");

    scoresLabel = taggedNode<eng::Label>(*this, "scores", kScreen);
    recordLabel = taggedNode<eng::Label>(*this, "recordScore", kScreen);
    currentScoreLabel = taggedNode<eng::Label>(*this, "currentScore", kScreen);
    currentScoreCaption = taggedNode<eng::Label>(*this, "currentScoreStr", kScreen);
    twButton = taggedNode<vlScaleButton>(*this, "twBtn", kScreen);
    vkButton = taggedNode<vlScaleButton>(*this, "vkBtn", kScreen);
    fbButton = taggedNode<vlScaleButton>(*this, "fbBtn", kScreen);

    // Only the VK button is offered.
    if (fbButton) fbButton->hide();
    if (twButton) twButton->hide();
    showStartLettering();
    if (currentScoreLabel) currentScoreLabel->setVisible(false);
    setText(recordLabel, toString(vlSaves::getRecord()));
    vlSoundSwitch::show(taggedNode<vlScaleButton>(*this, "soundBtn", kScreen));
    lastScore = -1;
    newRecord = false;
    return true;
}

void vlMainMenuView::showStartLettering() {
    if (auto* start = taggedNode<vlScaleButton>(*this, "startBtn", kScreen))
        start->setNormalSprite("start_" + vlLocalize::instance().getCurrentLocal() + ".png");
}

void vlMainMenuView::localeChanged() {
    vlView::localeChanged();
    showStartLettering();
    if (lastScore != -1) setText(currentScoreCaption, L(newRecord ? "newRecord" : "current"));
}

void vlMainMenuView::setCurrentScore(int score) {
    lastScore = score;
    if (currentScoreLabel) currentScoreLabel->setVisible(true);
    setText(currentScoreLabel, toString(score));
    if (score <= vlSaves::getRecord()) {
        setText(currentScoreCaption, L("current"));
        return;
    }
    newRecord = true;
    twRewarded = fbRewarded = false;
    setText(currentScoreCaption, L("newRecord"));
    if (currentScoreCaption) currentScoreCaption->setColor(kRecordColor);
    if (currentScoreLabel) currentScoreLabel->setColor(kRecordColor);
    // The record label goes on showing the record this score beat.
    vlSaves::setRecord(score);
    vlGaming::instance()->reportScore("leaderbord", score);

    if (!vkButton) return;  // logged when the buttons were looked up
    const float fontSize = designScale() * kRewardFontSize;
    eng::Label* reward = eng::Label::create("+" + toString(score), "STENCIL.ttf", fontSize, eng::Size(),
                                            eng::TextHAlignment::Left, eng::TextVAlignment::Top);
    if (!reward) return;
    // Beside the button, not over it: the button's icon stays whole while the reward blinks.
    reward->setAnchorPoint(eng::Vec2(0, 0.5f));
    reward->setPosition(besideOf(vkButton));
    reward->setColor(kRewardColor);
    reward->setVisible(false);
    vkButton->addChild(reward);
    keepOnScreen(reward);
    rewardLabels["vk"] = reward;
    rewardButtons["vk"] = vkButton;
}

void vlMainMenuView::viewWillAppear() {
    vlMarcketing::instance()->logViewShowed("mainView");
    // The total is read from the saves again at each showing, so points changed in the meantime
    // are included.
    setText(scoresLabel, getStrScore(vlSaves::getScores()));
}

void vlMainMenuView::update(float dt) {
    if (waitingToPlay && !eng::FileSystem::instance().awaitsFiles()) {
        waitingToPlay = false;
        removeSpinner(kStartKey);
        if (auto* start = taggedNode<vlScaleButton>(*this, "startBtn", kScreen)) start->enabled = true;
        playBtnSelector(nullptr);
        return;
    }
    for (auto& [key, spinner] : spinners)
        spinner->setRotation(spinner->getRotation() - dt * kSpinnerSpeed * 180 / 3.14f);
    blinkTimer += dt;
    if (blinkTimer <= kBlinkInterval) return;
    blinkTimer = 0;
    for (auto& [key, reward] : rewardLabels) {
        if (reward->isVisible()) {
            reward->setVisible(false);
            if (auto button = rewardButtons.find(key); button != rewardButtons.end() && button->second)
                button->second->setOpacity(255);
        } else {
            reward->setVisible(true);
        }
    }
}

// The base call lets the buttons react, but its answer is dropped: the menu takes the touch even
// where no button was hit, so it does not pass to what lies below.
bool vlMainMenuView::touchBegan(const eng::Vec2& point, int id) {
    vlView::touchBegan(point, id);
    return true;
}

// --- texts ----------------------------------------------------------------------------

std::string vlMainMenuView::postText() const {
    // Without a battle's result there is no number to fill in, so this text skips the "%d" step
    // below.
    if (lastScore == -1) return L("PostGame") + " " + L("hashTag");
    std::string text = L(newRecord ? "PostRecord" : "PostResult");
    replace(text, "%d", toString(lastScore));
    return text + " " + L("hashTag");
}

std::string vlMainMenuView::getFBText() const { return postText(); }

std::string vlMainMenuView::getVKText() const { return postText(); }

// Only this text carries the page link; the other two are the plain post text.
std::string vlMainMenuView::getTWText() const { return postText() + " " + L("pageLink"); }

// --- buttons ----------------------------------------------------------------------------

void vlMainMenuView::playBtnSelector(vlButtonInterface*) {
    // A web page brings the battle's pictures after its first frame: a battle waits for them.
    if (eng::FileSystem::instance().awaitsFiles()) {
        waitToPlay();
        return;
    }
    int count = 0;
    vlSaves::saveTogether([&] {
        // Saturated: a damaged store's INT_MAX must not wrap round to a first battle.
        count = vlSaves::getCountSession();
        if (count < INT_MAX) ++count;
        vlSaves::setCountSession(count);
    });
    if (count % 10 == 0)
        vlMarcketing::instance()->logEvent("GamePlay", "CountSession", toString(count), count);
    if (viewController) viewController->pullView(this);
    auto* game = dynamic_cast<vlGameViewController*>(viewController);
    vlGameSceneBly* battle = game ? game->getGameScene() : nullptr;
    if (!battle) {
        eng::log("%s: no battle to start", kScreen);
        return;
    }
    eng::keepScreenOn(true);  // a player watching the sky touches the screen now and then only
    battle->start();
    battle->showTutorial();
}

void vlMainMenuView::waitToPlay() {
    if (waitingToPlay) return;
    waitingToPlay = true;
    // The start button spins as a share button does while it waits, and takes no touch.
    if (auto* start = taggedNode<vlScaleButton>(*this, "startBtn", kScreen)) {
        addSpinner(kStartKey, start);
        start->enabled = false;
    }
}

void vlMainMenuView::topClicked(vlButtonInterface*) { vlGaming::instance()->showLeaderBord("leaderbord"); }

void vlMainMenuView::upgradesClicked(vlButtonInterface*) {
    if (viewController) viewController->pushView(vlUpgradeMenu::create());
}

void vlMainMenuView::settingsClicked(vlButtonInterface*) {
    if (viewController) viewController->pushView(vlSettings::create());
}

void vlMainMenuView::soundBtnSelector(vlButtonInterface* button) {
    vlSoundSwitch::flip(dynamic_cast<vlScaleButton*>(button));
}

void vlMainMenuView::fbClicked(vlButtonInterface*) { share(kFB); }

void vlMainMenuView::twClicked(vlButtonInterface*) { share(kTW); }

void vlMainMenuView::vkClicked(vlButtonInterface*) { share(kVK); }

// --- sharing ------------------------------------------------------------------------------

void vlMainMenuView::share(const Network& net) {
    vlSocial* social = vlSocial::instance();
    // Set before any request, so that the answer to the login or the post finds this menu.
    social->delegate = this;
    // Not logged in: the post follows the login's answer.
    if (!(social->*net.isLogin)()) {
        (social->*net.login)();
        // The button stays enabled and no spinner exists yet, so a login that fails can simply be
        // tried again. A successful one continues in loginCompleted.
        return;
    }
    postAndWait(net);
}

// The login event is logged whether or not the post started here could be sent.
void vlMainMenuView::loginCompleted(const Network& net) {
    postAndWait(net);
    vlMarcketing::instance()->logEvent("Marcketing", net.loginAction);
}

void vlMainMenuView::postAndWait(const Network& net) {
    // A button already waiting keeps its one spinner and its one post: a second login
    // answer (the button was tapped again while logging in) posts nothing more.
    if (pendingPosts.count(net.key)) return;
    // Waiting before the request: a host may answer inside it, and that answer ends the wait.
    pendingPosts.insert(net.key);
    if (vlScaleButton* button = this->*net.button) {  // else logged when looked up
        addSpinner(net.key, button);
        // In sight, but deaf until the network answers.
        button->enabled = false;
    }
    // Nothing will answer a post that never reached the host.
    if (!net.post(*this)) postFailed(net);
}

void vlMainMenuView::postCompleted(const Network& net) {
    // An answer to no post of this screen (a host that reports posts it was never asked
    // for): reported as a post, but it pays nothing and leaves the reward waiting.
    if (!pendingPosts.erase(net.key)) {
        vlMarcketing::instance()->logEvent("Marcketing", net.postAction);
        return;
    }
    const char* action = net.postAction;
    bool& rewarded = this->*net.rewarded;
    if (newRecord && !rewarded) {
        rewarded = true;
        vlSaves::addScore(lastScore);
        setText(scoresLabel, getStrScore(vlSaves::getScores()));
        action = net.recordAction;
    }
    vlMarcketing::instance()->logEvent("Marcketing", action);
    removeSpinner(net.key);
    removeRewardLabel(net.key);
    giveButtonBack(net);
}

void vlMainMenuView::postFailed(const Network& net) {
    pendingPosts.erase(net.key);
    removeSpinner(net.key);
    giveButtonBack(net);
}

void vlMainMenuView::giveButtonBack(const Network& net) {
    // A hidden button (FB and TW are not offered) stays out of the hit tests: an answer
    // from its network must not make an invisible button tappable.
    if (vlScaleButton* button = this->*net.button) button->enabled = button->isVisible();
}

void vlMainMenuView::addSpinner(const std::string& key, vlScaleButton* button) {
    vlUINodeCreator make = vlUINodeFactory::instance().GetStrCallBacks("vlSprite");
    auto* spinner = make ? dynamic_cast<vlSprite*>(make()) : nullptr;
    if (!spinner) return;
    button->addChild(spinner);
    spinner->init("loader.png");
    spinner->setPosition(centreOf(button));
    spinners[key] = spinner;
}

// Does nothing when the key has no entry, as after a post that was never sent. The entry is erased
// together with the node, so update no longer turns it.
void vlMainMenuView::removeSpinner(const std::string& key) {
    auto it = spinners.find(key);
    if (it == spinners.end()) return;
    it->second->removeFromParentAndCleanup(true);
    spinners.erase(it);
}

// A network without a reward label returns early, so postCompleted can call this for any of them.
void vlMainMenuView::removeRewardLabel(const std::string& key) {
    auto it = rewardLabels.find(key);
    if (it == rewardLabels.end()) return;
    it->second->removeFromParentAndCleanup(true);
    rewardLabels.erase(it);
    auto button = rewardButtons.find(key);
    if (button != rewardButtons.end()) {
        // Full opacity is restored here because update no longer reaches this button once its
        // label is gone.
        if (button->second) button->second->setOpacity(255);
        rewardButtons.erase(button);
    }
}

// --- the networks' answers ------------------------------------------------------------------

void vlMainMenuView::postFBComplited() { postCompleted(kFB); }
void vlMainMenuView::postFBError() { postFailed(kFB); }
void vlMainMenuView::loginFBComplited() { loginCompleted(kFB); }
// There is nothing to undo: share changes neither the button nor the spinners before the login is
// answered.
void vlMainMenuView::loginFBError() {}
void vlMainMenuView::postTWComplited() { postCompleted(kTW); }
void vlMainMenuView::postTWError() { postFailed(kTW); }
void vlMainMenuView::loginTWComplited() { loginCompleted(kTW); }
void vlMainMenuView::loginTWError() {}
void vlMainMenuView::postVKComplited() { postCompleted(kVK); }
void vlMainMenuView::postVKError() { postFailed(kVK); }
void vlMainMenuView::loginVKComplited() { loginCompleted(kVK); }
void vlMainMenuView::loginVKError() {}
// Both loading calls are ignored, as the spinner on the button already shows the wait for a post.
void vlMainMenuView::showLoading() {}
void vlMainMenuView::hideLoading() {}
