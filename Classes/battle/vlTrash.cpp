// vlTrash.cpp — the pile's picture, its fade-in and its removal at a reset.
#include "battle/vlTrash.h"

#include "battle/vlBattleEvent.h"
#include "battle/vlScreenScale.h"
#include "eng/Action.h"
#include "eng/Log.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/Sprite.h"
#include "services/vlUtils.h"

// Makes a rubble pile in two steps, construction and then init, which adds a random picture,
// starts its fade and subscribes to the battle reset that ends the pile in handleEvent.
vlTrash* vlTrash::create(eng::Vec2 p) {
    return eng::initAndAutorelease(new vlTrash(), [&](vlTrash* pile) { return pile->init(p); });
}

bool vlTrash::init(eng::Vec2 p) {
    vlGameObject::init(nullptr);
    // The remainder is 0 to 4, so the names run from pile01.png to pile05.png: a draw of 7 leaves
    // 2 and picks pile03.png.
    eng::Sprite* picture =
        eng::Sprite::create("pile0" + toString(static_cast<int>(1 + eng::Random::next() % 5)) + ".png");
    picture->setScale(designScale());
    picture->setAnchorPoint(eng::Vec2(0.5f, 0));
    picture->setPosition(p);
    // FadeTo climbs from the current opacity, so the picture must start at 0 for the fade to show.
    picture->setOpacity(0);
    addChild(picture, 0);
    picture->runAction(eng::FadeTo::create(kFadeInSeconds, 255));
    listenEventType(EventBattleReset);
    return true;
}

bool vlTrash::handleEvent(vlEvent* event) {
    if (event && event->type == EventBattleReset) {
        destroy();
        eng::log("vlTrash destroy");
    }
    return false;
}
