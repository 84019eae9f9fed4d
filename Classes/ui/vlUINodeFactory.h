// vlUINodeFactory.h — the registry of the widget types that UI descriptions name.
//
// A creator makes a new widget with its constructor only and hands it to the autorelease
// pool; the builder adds it to its parent and initialises it from its description after
// that. Widget classes register themselves while the library loads with one line in their
// own .cpp:
//     static vlUINodeFactory::Registration<vlSprite> registerSprite("vlSprite");
// (the class's default constructor must be reachable from here: public, or befriend
// vlUINodeFactory). Depends on services/vlAbstractFactory.h and eng/Node.h.
#pragma once

#include "eng/Node.h"
#include "services/vlAbstractFactory.h"

/// Makes a new engine node; no arguments.
using vlUINodeCreator = eng::Node* (*)();

/// The process-wide widget registry.
class vlUINodeFactory : public vlAbstractFactory<vlUINodeCreator> {
public:
    /// The single registry, created on first use (load-time registrations included).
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
    vlUINodeFactory() = default;
};
