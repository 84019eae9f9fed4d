// SceneState.cpp — the scene's nodes walked in drawing order, numbers added by their bits.
#include "SceneState.h"

#include <cstring>   // memcpy: a float's bits
#include <typeinfo>  // a node's kind
#include <vector>

#include "Digest.h"
#include "app/vlNoticeOverlay.h"
#include "eng/FrameDriver.h"
#include "eng/Label.h"
#include "eng/Node.h"
#include "eng/Random.h"

namespace host {

namespace {

void addDecimal(Digest& digest, float value, DigestedNumbers numbers) {
    if (numbers == DigestedNumbers::Text) return digest.addNumber(static_cast<double>(value));
    unsigned char bits[sizeof value];
    std::memcpy(bits, &value, sizeof value);
    digest.add(bits, sizeof bits);
}

}  // namespace

void addSceneNodes(const eng::Node& node, Digest& digest, DigestedNumbers numbers) {
    digest.add(typeid(node).name());
    digest.addNumber(static_cast<long long>(node.getLocalZOrder()));
    digest.addNumber(static_cast<long long>(node.getTag()));
    digest.addNumber(static_cast<long long>(node.isVisible()));
    digest.addNumber(static_cast<long long>(node.getOpacity()));
    for (float v : {node.getPositionX(), node.getPositionY(), node.getRotation(), node.getScaleX(), node.getScaleY()})
        addDecimal(digest, v, numbers);
    if (const auto* label = dynamic_cast<const eng::Label*>(&node)) {
        digest.add(label->getString());  // its size follows the pixel density it is drawn at
    } else {
        addDecimal(digest, node.getContentSize().width, numbers);
        addDecimal(digest, node.getContentSize().height, numbers);
    }
    // A notice says something about the host (a page that did not open), not about the game,
    // and a replay, which opens no page, must end in the same state as its recording.
    std::vector<const eng::Node*> game;
    for (const eng::Node* child : node.getChildren())
        if (!dynamic_cast<const vlNoticeOverlay*>(child)) game.push_back(child);
    digest.addNumber(static_cast<long long>(game.size()));
    for (const eng::Node* child : game) addSceneNodes(*child, digest, numbers);
}

std::string sceneStateDigest() {
    Digest digest;
    if (eng::Scene* scene = eng::FrameDriver::instance().getRunningScene())
        addSceneNodes(*scene, digest, DigestedNumbers::Bits);
    const eng::Random::State random = eng::Random::state();
    digest.add(random.v, sizeof random.v);
    return digest.hex();
}

}  // namespace host
