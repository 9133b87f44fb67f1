/*
 * Builds a swallowing one-finger listener from two handlers that it moves in, and registers it
 * with the director's dispatcher under the owner node, returning it for the caller's further use.
 */
#include "UI/ModalTouch.h"

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchListener.h"

eng::TouchListener* addModalTouchListener(eng::Node* owner, std::function<bool(eng::Touch*, eng::Event*)> began,
                                          std::function<void(eng::Touch*, eng::Event*)> ended) {
    auto* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = std::move(began);
    listener->onTouchEnded = std::move(ended);
    eng::Director::instance().getEventDispatcher().addListener(listener, owner);
    return listener;
}
