// vlGameObjectFactory.cpp — the game-object registry singleton.
#include "framework/vlGameObjectFactory.h"

vlGameObjectFactory& vlGameObjectFactory::instance() {
    static vlGameObjectFactory factory;
    return factory;
}
