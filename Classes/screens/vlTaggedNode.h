// vlTaggedNode.h — how a screen picks up the nodes its description names.
//
// A description is content: it may lack a tag or give it to a node of another kind. The
// screen then logs which tag is wrong and goes on without that node (every use is guarded),
// instead of reaching through a null or mistyped pointer. Depends on ui/vlView.h, eng/Log.h.
#pragma once

#include <string>

#include "eng/Log.h"
#include "ui/vlView.h"

/// The node of `view` tagged `tag` if it is a T; otherwise null, logged with `screen`'s name.
template <class T>
T* taggedNode(const vlView& view, const std::string& tag, const char* screen) {
    eng::Node* node = view.getNodeForTag(tag);
    T* typed = dynamic_cast<T*>(node);
    if (!node)
        eng::log("%s: no node tagged %s", screen, tag.c_str());
    else if (!typed)
        eng::log("%s: the node tagged %s is of the wrong kind", screen, tag.c_str());
    return typed;
}
