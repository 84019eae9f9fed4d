// vlUINodeFactory.cpp — the widget registry singleton, with the game's five widget types.
#include "ui/vlUINodeFactory.h"

#include "ui/vlButton.h"
#include "ui/vlButtonActivation.h"
#include "ui/vlLabel.h"
#include "ui/vlScaleButton.h"
#include "ui/vlSprite.h"

vlUINodeFactory::vlUINodeFactory() {
    // Registered by the registry itself: a program that builds descriptions links the
    // registry, and so the types, whatever else of the game it links.
    RegisterStrCallBacks("vlSprite", &createNode<vlSprite>);
    RegisterStrCallBacks("vlLabel", &createNode<vlLabel>);
    RegisterStrCallBacks("vlButton", &createNode<vlButton>);
    RegisterStrCallBacks("vlScaleButton", &createNode<vlScaleButton>);
    RegisterStrCallBacks("vlButtonActivation", &createNode<vlButtonActivation>);
}

vlUINodeFactory& vlUINodeFactory::instance() {
    static vlUINodeFactory factory;
    return factory;
}
