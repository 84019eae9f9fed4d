// vlButtonInterface.cpp — visibility and clean-up shared by every button.
#include "vlButtonInterface.h"

#include "vlView.h"

vlButtonInterface::~vlButtonInterface() {
    // A view being destroyed unlinks its buttons first, so `view` is null then.
    if (view) view->removeButton(this);
}

void vlButtonInterface::hide() {
    vlUINode<eng::Sprite>::hide();
    enabled = false;
}

void vlButtonInterface::show() {
    vlUINode<eng::Sprite>::show();
    enabled = true;
}
