// vlUINodeFactory.h — the registry of the widget types that UI descriptions name.
//
// A creator makes a new widget with its constructor only and hands it to the autorelease
// pool; the builder adds it to its parent and initialises it from its description after
// that. The registry registers the game's five widget types (vlSprite, vlLabel, vlButton,
// vlScaleButton, vlButtonActivation) when it is made; a program may add its own with
// RegisterStrCallBacks, or with one line in a source it links directly:
//     static vlUINodeFactory::Registration<MyPanel> registerPanel("myPanel");
// (the class's default constructor must be reachable from here: public, or befriend
// vlUINodeFactory). Depends on services/vlAbstractFactory.h and eng/Node.h (the five
// widgets in the .cpp).
#pragma once

#include "eng/Node.h"
#include "services/vlAbstractFactory.h"

/// Makes a new engine node; no arguments.
using vlUINodeCreator = eng::Node* (*)();

/// The process-wide widget registry.
class vlUINodeFactory : public vlAbstractFactory<vlUINodeCreator> {
public:
    /// The single registry, created on first use with the game's five widget types.
    static vlUINodeFactory& instance();

    /// The creator of every registered widget: a new T, constructed only, autoreleased.
    template <class T>
    static eng::Node* createNode() {
        T* node = new T();
        node->autorelease();
        return node;
    }

    /// Constructing one registers T under `name`; meant for namespace-scope objects.
    template <class T>
    struct Registration {
        explicit Registration(const char* name) {
            vlUINodeFactory::instance().RegisterStrCallBacks(name, &vlUINodeFactory::createNode<T>);
        }
    };

private:
    vlUINodeFactory();
};
