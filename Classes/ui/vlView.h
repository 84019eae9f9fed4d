// vlView.h — a screen: a node built from a UI description that takes touches, knows its
// buttons and tagged nodes, and routes button signals to methods of the screen.
//
// Views are stacked in a vlViewController, which steps them once per frame and offers each
// new finger to them from the top down. A view keeps at most one captured button at a time.
// Keys reach the top view, which presses the button bound to the key as a tap would, so a key
// does nothing a button of the screen in sight could not. Depends on ui/vlUINode.h,
// eng/Node.h, eng/Value.h, eng/Keys.h.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "eng/Keys.h"
#include "eng/Node.h"
#include "eng/Value.h"
#include "ui/vlUINode.h"

class vlButtonInterface;
class vlViewController;

/// What a button signal calls: a target (not retained) and one of its methods.
struct buttonDelegate {
    eng::Ref* target = nullptr;
    std::function<void(vlButtonInterface*)> method;
};

/// A screen of the game.
class vlView : public vlUINode<eng::Node> {
public:
    /// The most widgets a description file may hold, nested ones included (the game's hold 30
    /// at most).
    static constexpr size_t kMaxObjects = 1000;
    /// The description file `fileName` (autoreleased); null when it holds more than kMaxObjects
    /// widgets (logged with its name), empty when it is missing or malformed (as
    /// DictionaryFromFile).
    static eng::Dictionary* descriptionFromFile(const std::string& fileName);
    /// A plain view built from the description file `fileName`; null on failure (as
    /// descriptionFromFile).
    static vlView* createFromFile(const std::string& fileName);

    vlView();
    ~vlView() override;

    using vlUINode<eng::Node>::init;
    /// Builds the view from `dict`, then lays the whole tree out once. Always true.
    bool init(const eng::ValueDict& dict) override;

    /// A finger landed: true when it hit an enabled button (which is then captured). False
    /// while the view is flagged for removal.
    virtual bool touchBegan(const eng::Vec2& point, int id);
    /// A finger moved: slide off the captured button or onto another one (which then records
    /// this finger as the one that holds it).
    virtual void touchMoved(const eng::Vec2& point, int id);
    /// A finger lifted: the captured button is pressed if that finger pressed it.
    virtual void touchEnded(const eng::Vec2& point, int id);
    /// A touch was cancelled: the captured button is lost if that finger pressed it.
    virtual void touchCancelled(const eng::Vec2& point, int id);
    /// Told when the view is covered or taken away.
    virtual void viewWillDisappear();
    /// Told when the view is inserted or uncovered.
    virtual void viewWillAppear();
    /// A key went down while this view was the top one: Tab moves the focus ring to the next
    /// button (TabBack to the one before); Enter or Space presses the button the ring is on; any other key
    /// (and Enter or Space with no ring) presses the button bound to it (bindKey). True when the key did
    /// something.
    virtual bool keyPressed(eng::Key key);
    /// Moves the focus ring to the next button in sight and enabled, in the view's order (after
    /// the last, back to the first), or to the one before when not `forward`. False when the
    /// view has none.
    bool focusNextButton(bool forward = true);
    /// The button the focus ring is on, or null.
    vlButtonInterface* getFocusedButton() const { return focusedButton; }
    /// Whether an enabled button of the view lies under `point` (a finger there would press it).
    bool hasButtonAt(const eng::Vec2& point) const { return buttonAt(point) != nullptr; }
    /// The player chose another language: every label of the view with a "textLocalKey"
    /// shows its text anew. A screen that sets texts itself adds them.
    virtual void localeChanged();
    /// Stops (true) or restarts the controller's per-frame step of this view.
    virtual void pause(bool p);
    /// The per-frame step, called by the controller while not paused; empty here.
    void update(float dt) override;

    /// The controller the view was inserted into (stays set after removal).
    vlViewController* getViewController() const { return viewController; }

    /// Names `node` as `strTag`; a name already taken keeps its first node (logged). A UI
    /// node of this view loses its names when it is destroyed; any other node must be
    /// unregistered by the code that registered it before it goes.
    void registerTag(const std::string& strTag, eng::Node* node);
    /// The node named `strTag`, or null.
    eng::Node* getNodeForTag(const std::string& strTag) const;
    /// Forgets the name `strTag`.
    void unregisterTag(const std::string& strTag);
    /// Forgets every name of `node` (a UI node of the view does this when destroyed).
    void forgetTaggedNode(const eng::Node* node);

    /// Binds `signal` to `method` of `target`; a signal already bound keeps its first method (logged).
    void registerButtonSelector(const std::string& signal, eng::Ref* target,
                                std::function<void(vlButtonInterface*)> method);
    /// Binds `signal` to a member function of `target`.
    template <class T>
    void registerButtonSelector(const std::string& signal, T* target, void (T::*method)(vlButtonInterface*)) {
        registerButtonSelector(signal, target,
                               [target, method](vlButtonInterface* b) { (target->*method)(b); });
    }
    /// Binds `signal` to a member function of this view (T is the screen's own class).
    template <class T>
    void registerButtonSelector(const std::string& signal, void (T::*method)(vlButtonInterface*)) {
        registerButtonSelector(signal, static_cast<T*>(this), method);
    }
    /// Called by a button that fires: runs the method bound to `signal`, if any, unless the
    /// view is flagged for removal.
    void callButtonFunc(vlButtonInterface* button, const std::string& signal);

    /// Binds `key` to the button tagged `tag` (a later binding of the key replaces it).
    void bindKey(eng::Key key, const std::string& tag);
    /// Presses the button tagged `tag` in one go, as a tap that lands and lifts on it (its
    /// look, its click and its signal), when it is shown, enabled and held by no finger and
    /// the view is not leaving. True when it was pressed; a tag that names no button is logged.
    bool pressButton(const std::string& tag);
    /// Presses `button` (one of the view's) in one go, as pressButton(tag) does.
    bool pressButton(vlButtonInterface* button);

    /// Adds a button to the hit-test list (the builder does this for every button under the view).
    void addButton(vlButtonInterface* button);
    /// Removes every entry of `button` (a button does this when destroyed).
    void removeButton(vlButtonInterface* button);

    /// Set by pullView, cleared by pushView; the controller removes flagged views.
    bool needRemove = false;
    /// Hit-test order; not owned.
    std::vector<vlButtonInterface*> buttons;
    std::map<std::string, buttonDelegate> buttonSelectors;
    /// Named nodes of the view; not owned.
    std::map<std::string, eng::Node*> tags;
    /// While true the controller skips this view's per-frame step.
    bool paused = false;
    vlViewController* viewController = nullptr;
    /// The button a finger holds, or null.
    vlButtonInterface* activeButton = nullptr;
    /// Hide this view (and tell it) while another view covers it.
    bool hideWhenCovered = true;
    /// On removal, leave the view below hidden.
    bool dontShowBelowOnRemove = false;
    /// Which button each key presses, by tag.
    std::map<eng::Key, std::string> keyButtons;
    /// The button the focus ring is on (not owned; forgotten when the button goes), or null.
    vlButtonInterface* focusedButton = nullptr;

private:
    friend class vlUINodeViewHolder;  // keeps linkedNodes as nodes link and unlink
    /// Every node whose view link names this view (in the tree or not); unlinked on destruction.
    std::unordered_set<vlUINodeViewHolder*> linkedNodes;
    /// The first enabled button whose world box holds `point`, or null.
    vlButtonInterface* buttonAt(const eng::Vec2& point) const;
};
