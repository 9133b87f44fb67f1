#pragma once
// Base of the touch and keyboard listeners. A listener is registered with the event
// dispatcher for an owner node and takes part only while that node is running.

#include "engine/core/Ref.h"

namespace eng {

class Node;

class EventListener : public Ref {
public:
    enum class Type { Touch, Keyboard };

    Type getType() const { return type_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return owner_ != nullptr; }
    // The owner while registered, else null.
    Node* getOwner() const { return owner_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;

    Type type_;
    bool enabled_ = true;
    Node* owner_ = nullptr;
};

}  // namespace eng
