#pragma once
// What the store and its dialogs share: where the store sits on the scene, opening it on
// the diamond tab over a dialog short of diamonds, the one diamond purchase both dialogs
// make, and showing a picture named by server data. Main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchListener.h"
#include "Network/RequestData.h"

namespace eng {
class Node;
class Ref;
namespace ui {
class Button;
class ImageView;
class Text;
}  // namespace ui
}  // namespace eng

namespace store {

inline constexpr int kStoreTag = RequestData::kStoreTag;
inline constexpr int kStaminaPopupTag = 1007;
inline constexpr int kDiamondTab = 4;
// The store opened by a dialog short of diamonds sits at least this high.
inline constexpr int kShortStoreZ = 22;
inline constexpr int kTipZ = 20;
inline constexpr const char* kClickSound = "Button01.MP3";

// The z-order a popup opened from `opener` takes: one above the opener, at least `least`.
int zAbove(const eng::Node* opener, int least);

// A dialog short of diamonds: the store on its diamond tab, one z-order above the dialog
// (at least kShortStoreZ), replacing the store showing. Null (logged) when it cannot open.
eng::Node* openDiamondStoreAbove(const eng::Node* dialog);

enum class BuyResult { Bought, Short, Refused };

// Spends quantity x unitPrice diamonds on `quantity` units of `itemId`: with enough
// diamonds the units join the inventory, the inventory and the purse are saved in one
// save group, the host is told and the purchase tip shows one z-order above `dialog` (at
// least kTipZ); short, nothing changes and the diamond store opens above `dialog`.
// Refused (logged, nothing charged, no tip): a unit price of 0 or less, as goods are never
// given away, and units past what the held count can take (INT_MAX), as diamonds are never
// spent on nothing.
BuyResult buyWithDiamonds(const std::string& itemId, int quantity, int unitPrice, const eng::Node* dialog);

// A press of a dialog's buy button: buyWithDiamonds, unless the dialog bought something in
// the last kBuyPause seconds (so that one double tap charges once). True when it bought.
inline constexpr float kBuyPause = 0.05f;
bool buyOnce(eng::Node* dialog, const std::string& itemId, int quantity, int unitPrice);

// Binds a dialog's minus "btn_XZ0", plus "btn_XZ1", "btn_FH" and "btn_SX" under `panel` to
// `onClick` and hands back the minus and plus buttons (null where missing).
void bindDialogButtons(eng::Node* panel, const std::function<void(eng::Ref*)>& onClick, eng::ui::Button*& minus,
                       eng::ui::Button*& plus);

// The minus ("btn_XZ0": not below 0, the button hides at 0) and plus ("btn_XZ1": the minus
// button shows) buttons of a dialog; true when `button` names one of them.
bool changeQuantity(const std::string& button, int& quantity, eng::ui::Button* minus);
// A dialog's total price, red while the diamonds do not cover it.
void showTotal(eng::ui::Text* text, int64_t total);

// A swallowing one-by-one listener, attached to `owner`, calling the screen's own touch
// handlers (those it has): the screen takes every touch, nothing beneath it reacts.
template <class Screen>
void listenForTouches(Screen* screen, eng::Node* owner) {
    auto* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [screen](eng::Touch* touch, eng::Event* event) { return screen->onTouchBegan(touch, event); };
    if constexpr (requires(eng::Touch* t, eng::Event* e) { screen->onTouchMoved(t, e); }) {
        listener->onTouchMoved = [screen](eng::Touch* touch, eng::Event* event) { screen->onTouchMoved(touch, event); };
    }
    listener->onTouchEnded = [screen](eng::Touch* touch, eng::Event* event) { screen->onTouchEnded(touch, event); };
    eng::Director::instance().getEventDispatcher().addListener(listener, owner);
}

// Loads `picture` into `image` when the engine accepts the name; otherwise (empty, or a
// name the file layer refuses) the screen file's picture stays and a line is logged.
bool showPicture(eng::ui::ImageView* image, const std::string& picture, const char* where);

}  // namespace store
