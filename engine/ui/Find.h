#pragma once
// Finds a node of a screen by name: the root itself or any node below it, depth first
// (pre-order), cast to the kind asked for. Null when there is none of that name, and
// null with a log line when the node found is of another kind.

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace eng::ui {

template <class T>
T* find(Node* root, const std::string& name) {
    if (!root) return nullptr;
    Node* node = root->getName() == name ? root : root->findDescendant(name);
    if (!node) return nullptr;
    T* typed = dynamic_cast<T*>(node);
    if (!typed) log("find: \"%s\" is a %s, not the kind asked for", name.c_str(), node->kindName());
    return typed;
}

}  // namespace eng::ui
