// vlView.cpp — tags, button selectors and the button touch protocol of a screen.
#include "ui/vlView.h"

#include <algorithm>

#include "eng/Log.h"
#include "services/DictionaryFromFile.h"
#include "ui/vlButtonInterface.h"
#include "ui/vlFocusRing.h"
#include "ui/vlLabel.h"

namespace {
// The finger a key press is recorded with: no real finger has it.
constexpr int kKeyTouchId = -1;

// The widgets of `objects` and of all the descriptions nested in them, counted up to `limit`
// (a description past it need not be walked to its end).
size_t countObjects(const eng::ValueArray& objects, size_t limit) {
    size_t count = 0;
    for (const eng::Value& entry : objects) {
        if (++count > limit) return count;
        if (!entry.isDict()) continue;
        if (const eng::ValueArray* nested = entry.asDict().arrayFor("objects"))
            count += countObjects(*nested, limit - count);
        if (count > limit) return count;
    }
    return count;
}

}  // namespace

eng::Dictionary* vlView::descriptionFromFile(const std::string& fileName) {
    eng::Dictionary* dict = DictionaryFromFile(fileName);
    if (!dict) return nullptr;
    // Every widget is a node with its pictures or text: 10,000 of them took 1.65 GB.
    if (const eng::ValueArray* objects = dict->values().arrayFor("objects")) {
        if (countObjects(*objects, kMaxObjects) > kMaxObjects) {
            eng::log("view %s has more than %zu objects; not built", fileName.c_str(), kMaxObjects);
            return nullptr;
        }
    }
    return dict;
}

vlView* vlView::createFromFile(const std::string& fileName) {
    eng::Dictionary* dict = descriptionFromFile(fileName);
    if (!dict) return nullptr;
    return eng::initAndAutorelease(new vlView(), [&](vlView* view) { return view->init(dict->values()); });
}

vlView::vlView() { linkView(this); }

vlView::~vlView() {
    // The children (and with them the buttons) are released after this body, when the
    // lists below are gone, and a node taken out of the tree may live on: unlink them all now.
    for (vlUINodeViewHolder* node : linkedNodes) node->view = nullptr;
    linkedNodes.clear();
    buttons.clear();
    activeButton = nullptr;
}

bool vlView::init(const eng::ValueDict& dict) {
    bool result = vlUINode<eng::Node>::init(dict);
    useLayouts();
    return result;
}

vlButtonInterface* vlView::buttonAt(const eng::Vec2& point) const {
    for (vlButtonInterface* button : buttons) {
        if (button->enabled && button->getBoundingBox().containsPoint(point)) return button;
    }
    return nullptr;
}

bool vlView::touchBegan(const eng::Vec2& point, int id) {
    // A view on its way out takes no new finger: a second tap in the frame it was pulled in
    // would run its button's method again.
    if (needRemove || activeButton) return false;
    vlButtonInterface* hit = buttonAt(point);
    if (!hit) return false;
    activeButton = hit;
    hit->touchDown(id);
    return true;
}

void vlView::touchMoved(const eng::Vec2& point, int id) {
    if (activeButton && !activeButton->getBoundingBox().containsPoint(point) && activeButton->touchId == id) {
        vlButtonInterface* left = activeButton;
        activeButton = nullptr;
        left->lost(id);
    }
    if (!activeButton) {
        if (vlButtonInterface* hit = buttonAt(point)) {
            activeButton = hit;
            // The button now belongs to this finger: its lift or slide-off ends the capture,
            // whichever finger pressed the button last time.
            hit->touchId = id;
            hit->selected(id);
        }
    }
}

void vlView::touchEnded(const eng::Vec2&, int id) {
    if (activeButton && activeButton->touchId == id) {
        vlButtonInterface* button = activeButton;
        activeButton = nullptr;
        button->pressed(id);
    }
}

void vlView::touchCancelled(const eng::Vec2&, int id) {
    if (activeButton && activeButton->touchId == id) {
        vlButtonInterface* button = activeButton;
        activeButton = nullptr;
        button->lost(id);
    }
}

namespace {
bool inSight(const vlButtonInterface* button) {
    if (!button->enabled) return false;
    for (const eng::Node* n = button; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}
}  // namespace

bool vlView::keyPressed(eng::Key key) {
    if (key == eng::Key::Tab) return focusNextButton();
    if (key == eng::Key::TabBack) return focusNextButton(false);
    if ((key == eng::Key::Enter || key == eng::Key::Space) && focusedButton && inSight(focusedButton))
        return pressButton(focusedButton);
    auto it = keyButtons.find(key);
    return it != keyButtons.end() && pressButton(it->second);
}

bool vlView::focusNextButton(bool forward) {
    if (needRemove) return false;
    const size_t n = buttons.size();
    auto at = std::find(buttons.begin(), buttons.end(), focusedButton);
    // With no ring yet the first button in sight comes first (the last, going back).
    const size_t start = at != buttons.end() ? size_t(at - buttons.begin()) : forward ? n - 1 : 0;
    vlButtonInterface* next = nullptr;
    for (size_t step = 1; step <= n && !next; ++step) {
        vlButtonInterface* candidate = buttons[(forward ? start + step : start + n - step) % n];
        if (inSight(candidate)) next = candidate;
    }
    if (focusedButton) focusedButton->removeChildByTag(vlFocusRing::kTag);
    focusedButton = next;
    if (next) vlFocusRing::addTo(next);
    return next != nullptr;
}

void vlView::bindKey(eng::Key key, const std::string& tag) { keyButtons[key] = tag; }

bool vlView::pressButton(const std::string& tag) {
    if (needRemove) return false;
    auto* button = dynamic_cast<vlButtonInterface*>(getNodeForTag(tag));
    if (!button) {
        eng::log("vlView: no button tagged %s to press", tag.c_str());
        return false;
    }
    return pressButton(button);
}

bool vlView::pressButton(vlButtonInterface* button) {
    if (needRemove || !button) return false;
    // A finger holding it would find the button's press look undone under it.
    if (!button->enabled || !button->isVisible() || button == activeButton) return false;
    button->touchDown(kKeyTouchId);
    button->pressed(kKeyTouchId);
    return true;
}

void vlView::viewWillDisappear() {}

void vlView::viewWillAppear() {}

void vlView::pause(bool p) { paused = p; }

void vlView::update(float) {}

void vlView::registerTag(const std::string& strTag, eng::Node* node) {
    if (!tags.emplace(strTag, node).second) eng::log("registerTag strTag:%s alredy added", strTag.c_str());
}

eng::Node* vlView::getNodeForTag(const std::string& strTag) const {
    auto it = tags.find(strTag);
    return it == tags.end() ? nullptr : it->second;
}

void vlView::unregisterTag(const std::string& strTag) { tags.erase(strTag); }

void vlView::forgetTaggedNode(const eng::Node* node) {
    for (auto it = tags.begin(); it != tags.end();) {
        if (it->second == node)
            it = tags.erase(it);
        else
            ++it;
    }
}

void vlView::registerButtonSelector(const std::string& signal, eng::Ref* target,
                                    std::function<void(vlButtonInterface*)> method) {
    if (buttonSelectors.count(signal)) {
        eng::log("registerButtonSelector signal:%s alredy added", signal.c_str());
        return;
    }
    buttonSelectors.emplace(signal, buttonDelegate{target, std::move(method)});
}

void vlView::callButtonFunc(vlButtonInterface* button, const std::string& signal) {
    // A leaving view's buttons fire nothing: a finger that held one when the view was pulled
    // still ends its press, but the screen's method must not run once the screen is closing.
    if (signal.empty() || needRemove) return;
    auto it = buttonSelectors.find(signal);
    if (it == buttonSelectors.end() || !it->second.method) return;
    // A copy: the method may register or drop selectors while it runs.
    std::function<void(vlButtonInterface*)> method = it->second.method;
    method(button);
}

void vlView::addButton(vlButtonInterface* button) {
    if (button) buttons.push_back(button);
}

void vlView::removeButton(vlButtonInterface* button) {
    buttons.erase(std::remove(buttons.begin(), buttons.end(), button), buttons.end());
    if (activeButton == button) activeButton = nullptr;
    if (focusedButton == button) focusedButton = nullptr;
}

namespace {
void relabelTree(eng::Node* node) {
    if (auto* label = dynamic_cast<vlLabel*>(node)) label->relabel();
    for (eng::Node* child : node->getChildren()) relabelTree(child);
}
}  // namespace

void vlView::localeChanged() { relabelTree(this); }
