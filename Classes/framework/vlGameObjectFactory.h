// vlGameObjectFactory.h — the registry of the game-object types that descriptions name.
//
// The same name → creator table as the widget registry, for game objects: a creator makes a
// new object with its constructor only and hands it to the autorelease pool, and
// vlGameObject::create initialises it from its description. The framework registers no
// type; game classes register their own with one line in their .cpp:
//     static vlGameObjectFactory::Registration<vlSomething> registerSomething("vlSomething");
// Depends on services/vlAbstractFactory.h and framework/vlGameObject.h.
#pragma once

#include "framework/vlGameObject.h"
#include "services/vlAbstractFactory.h"

/// Makes a new game object; no arguments.
using vlGameObjectCreator = vlGameObject* (*)();

/// The process-wide game-object registry.
class vlGameObjectFactory : public vlAbstractFactory<vlGameObjectCreator> {
public:
    using Creator = vlGameObjectCreator;

    /// The single registry, created on first use.
    static vlGameObjectFactory& instance();

    /// The creator of every registered type: a new T, constructed only, autoreleased.
    template <class T>
    static vlGameObject* createObject() {
        T* object = new T();
        object->autorelease();
        return object;
    }

    /// Constructing one registers T under `name`; meant for namespace-scope objects.
    template <class T>
    struct Registration {
        explicit Registration(const char* name) {
            vlGameObjectFactory::instance().RegisterStrCallBacks(name, &vlGameObjectFactory::createObject<T>);
        }
    };

private:
    vlGameObjectFactory() = default;
};
