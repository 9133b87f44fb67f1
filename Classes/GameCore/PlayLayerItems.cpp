// The battle layer's items on the board: the item bar hands an item over with
// "cmd_itemusefunc"; items that need a target show an overlay and act on the next tap of
// the board, the others act at once. A used item leaves the inventory and is answered
// with "cmd_itemusefuncComplete".

#include <algorithm>
#include <string>

#include "Data/AudioManager.h"
#include "Data/NotificationNames.h"
#include "Data/UserData.h"
#include "GameCore/DownObstacle.h"
#include "GameCore/MagicSSControl.h"
#include "GameCore/PlayLayer.h"
#include "GameCore/UpObstacle.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/Text.h"

namespace {

// Runs each item through itemFunc, which an item with a target enters twice or more. The first
// call stores the item's text, shows the overlay and waits; a later call with that same text
// object is taken as the tap and acts at itemTapPoint. Waiting is described by itemWaitingTap,
// pendingItemName and, for the swap, itemFirstPiece, which must be cleared together when the item
// is dropped. Items that remove or swap pieces also mark the round as an item round, which makes
// the round phases skip the hazards.
constexpr const char* kUseSound = "useitem.MP3";
constexpr const char* kOverlayFile = "itemUse.csb";
constexpr int kOverlayZ = 14;
constexpr float kSwapSeconds = 0.2f;
// Longer than the swap's 0.2 seconds, so updates resume only after both pieces have arrived.
constexpr float kSwapResumeSeconds = 0.3f;
// Touches that begin outside this band go to the overlay, so only the board hears taps.
const eng::Rect kBoardArea{0, 90, 750, 750};

enum class ItemKind { unknown, hammer, swap, special, colourBomb, rows, cross, startSpecials };

ItemKind kindOf(const std::string& id) {
    if (id == "item_3") return ItemKind::hammer;
    if (id == "item_6") return ItemKind::swap;
    if (id == "item_7") return ItemKind::special;
    if (id == "item_8") return ItemKind::colourBomb;
    if (id == "item_9") return ItemKind::rows;
    if (id == "item_10") return ItemKind::cross;
    if (id == "item_15") return ItemKind::startSpecials;
    return ItemKind::unknown;
}

// Also true for unknown, so callers must reject that kind first, as itemFunc does.
bool waitsForTap(ItemKind kind) { return kind != ItemKind::colourBomb && kind != ItemKind::startSpecials; }

// A piece of colour 0-5 that is plain or a line or area special: the only pieces an item
// may turn into a line or area special (a coin, pea, egg or colour bomb would lose what
// it is).
bool takesSpecialLook(const SushiSprite* piece) {
    // Relies on the order of DisplayMode: any look numbered at or below displayArea passes, so a
    // new look added there would become convertible.
    return piece && piece->getImgIndex() >= 0 && piece->getImgIndex() < kColourCount &&
           piece->getDisplayMode() <= displayArea;
}

void hitIce(DownObstacle* ice) {
    // A missing obstacle, or one whose mode iceLife reports as no ice, is left alone.
    if (ice && iceLife(ice->getDisplayMode())) ice->judgeRemoveOrChange();
}

}  // namespace

bool PlayLayer::appliesStartItem(const std::string& id) { return kindOf(id) == ItemKind::startSpecials; }

// Returns how many bought start items were handed to itemFunc, not how many pieces changed. Each
// gets a fresh text object, so it is never mistaken for a tap, and it drops an item that was
// waiting.
int PlayLayer::judgeStartItemUse(const levelConfigureItem& level) {
    int applied = 0;
    for (const purchaseItem& offer : level.PurchaseTable) {
        if (!appliesStartItem(offer.purchase) || !offer.isBought) continue;
        itemFunc(eng::TextObject::create(offer.purchase));
        ++applied;
    }
    return applied;
}

eng::Ref* PlayLayer::itemUsingLayer(eng::Ref* text) { return text; }

void PlayLayer::itemFunc(eng::Ref* name) {
    const std::string* id = eng::textOf(name);
    const ItemKind kind = id ? kindOf(*id) : ItemKind::unknown;
    if (kind == ItemKind::unknown) {
        eng::log("cmd_itemusefunc: \"%s\" is no board item; nothing used", id ? id->c_str() : "");
        return;
    }
    // A tap comes back with the waiting item's own text; any other text is a new item,
    // which replaces the waiting one before it is used.
    const bool fromTap = itemWaitingTap && pendingItemName && name == pendingItemName.get();
    if (itemWaitingTap && !fromTap) itemStopUse(nullptr);
    const eng::RefPtr<eng::Ref> received(name);  // posted back, and `id` lives in it: kept past the reset
    AudioManager::getInstance()->PlaySound(kUseSound, false);
    // A new text object is stored on each pass, taps included. After a tap that leaves the item
    // waiting, the next tap must hand over this new object to be recognised.
    pendingItemName = eng::TextObject::create(*id);

    // The first call for a target item ends here; the tap arrives with itemWaitingTap already set
    // and goes on to the switch.
    if (waitsForTap(kind) && !itemWaitingTap) {
        createColorLay(true);
        itemWaitingTap = true;
        return;
    }

    // Charges one item and ends the waiting. The notification goes out last, so its listeners find
    // no item pending, and it carries the received object because pendingItemName is already
    // empty. The captured reference is valid only while itemFunc runs.
    auto finish = [this, &received, id] {
        createColorLay(false);
        UserData::getInstance()->updateItemDetailList(*id, -1, true);
        itemWaitingTap = false;
        pendingItemName.reset();
        eng::NotificationCenter::instance().post(Notify::cmd_itemusefuncComplete, received.get());
    };
    // Clearing roundSettled opens the round to be settled again, and itemRound makes
    // overRoundNextShow leave out the hazards and, outside bonus time, the round-over message.
    auto startItemRound = [this] {
        roundSettled = false;
        itemRound = true;
    };
    const twoInt tapped = getColAndRowOfPoint(itemTapPoint);

    switch (kind) {
    case ItemKind::hammer: {
        // An obstacle takes the blow before a piece at the same point. With neither there, the
        // method returns with the item unspent and still waiting.
        if (UpObstacle* obstacle = obcOfPoint(&itemTapPoint)) {
            startItemRound();
            obstacle->judgeRemoveOrChange();
        } else if (SushiSprite* piece = sushiOfPoint(&itemTapPoint)) {
            startItemRound();
            MagicSSControl::getInstance()->markRemove(piece, nullptr);
        } else {
            return;
        }
        itemFirstPiece.reset();
        finish();
        return;
    }
    case ItemKind::swap: {
        SushiSprite* b = sushiOfPoint(&itemTapPoint);
        SushiSprite* a = nullptr;
        // The first choice is kept as a cell rather than a pointer, so a piece removed between the
        // taps is noticed here instead of being used after it is gone.
        if (itemFirstPiece) a = pieces[static_cast<size_t>(cellIndex(*itemFirstPiece))];
        if (!a) {
            // No first choice yet, or its piece has left the cell since: this tap chooses.
            if (b) itemFirstPiece = twoInt{b->getRow(), b->getCol()};
            else itemFirstPiece.reset();
            return;
        }
        if (!b) {
            itemFirstPiece.reset();
            itemWaitingTap = false;
            pendingItemName.reset();
            return;
        }
        const int dr = std::abs(a->getRow() - b->getRow());
        const int dc = std::abs(a->getCol() - b->getCol());
        // Only direct neighbours add up to 1. Cells (2,3) and (2,4) give 0 + 1 and swap; (2,3) and
        // (3,4) give 2, and the same piece twice gives 0. A refusal forgets the first choice, but
        // the item keeps waiting.
        if (dr + dc != 1) {
            itemFirstPiece.reset();
            return;
        }
        unscheduleUpdate();
        touchAllowed = false;
        // Both cells are copied before any change, because the setters below overwrite the rows
        // and columns they come from.
        const twoInt cellA{a->getRow(), a->getCol()};
        const twoInt cellB{b->getRow(), b->getCol()};
        a->runAction(eng::MoveTo::create(kSwapSeconds, positionOfItem(cellB.row, cellB.col)));
        b->runAction(eng::MoveTo::create(kSwapSeconds, positionOfItem(cellA.row, cellA.col)));
        // The board array and each piece's own row, column and cell point must change together, or
        // later lookups by cell and by piece would disagree. They change at once, while the
        // sprites are still sliding.
        std::swap(pieces[static_cast<size_t>(cellIndex(cellA))], pieces[static_cast<size_t>(cellIndex(cellB))]);
        a->setRow(cellB.row);
        a->setCol(cellB.col);
        b->setRow(cellA.row);
        b->setCol(cellA.col);
        a->setCellVec(toCellPoint(cellB));
        b->setCellVec(toCellPoint(cellA));
        // The item round starts only after the slide, so the board is not settled with pieces
        // halfway; the item itself is charged at once.
        runAction(eng::Sequence::create({eng::Delay::create(kSwapResumeSeconds), eng::Call::create([this, startItemRound] {
                                             startItemRound();
                                             scheduleUpdate();
                                         })}));
        finish();
        itemFirstPiece.reset();
        return;
    }
    case ItemKind::special: {
        SushiSprite* piece = sushiOfPoint(&itemTapPoint);
        if (!takesSpecialLook(piece)) return;
        // Picks one of three consecutive modes beginning at displayRowLine, which DisplayMode must
        // keep together. A draw of 7 gives 7 % 3 = 1, the mode after displayRowLine.
        piece->setDisplayMode(static_cast<DisplayMode>(displayRowLine + static_cast<int>(eng::arc4random() % 3)));
        // Clears a pending removal, which would otherwise take the new special off the board.
        piece->setIsNeedRemove(false);
        finish();
        return;
    }
    case ItemKind::rows:
    case ItemKind::cross: {
        // A tap outside the cells costs nothing, and the item waits for another.
        if (tapped.row < 0 || tapped.col < 0) return;
        startItemRound();
        auto clearCell = [this](int row, int col) {
            const auto k = static_cast<size_t>(cellIndex({row, col}));
            if (pieces[k]) MagicSSControl::getInstance()->markRemove(pieces[k], nullptr);
            hitIce(downObstacles[k]);
            if (upObstacles[k]) upObstacles[k]->judgeRemoveOrChange();
        };
        if (kind == ItemKind::rows) {
            // Covers the tapped row and the next higher index. On the last row the bound leaves
            // just that one.
            for (int row = tapped.row; row <= tapped.row + 1 && row < boardRows; ++row) {
                for (int col = 0; col < boardCols; ++col) clearCell(row, col);
            }
        } else {
            for (int col = 0; col < boardCols; ++col) clearCell(tapped.row, col);
            for (int row = 0; row < boardRows; ++row) clearCell(row, tapped.col);
        }
        finish();
        return;
    }
    case ItemKind::colourBomb: {
        // With no piece to convert, the item is neither charged nor answered with the completion
        // message; the pending state is cleared either way.
        const std::vector<SushiSprite*> chosen = getRandomSS(1);
        if (chosen.empty()) {
            eng::log("item_8: no plain uncovered piece on the board; the item is kept");
        } else {
            UserData::getInstance()->updateItemDetailList(*id, -1, true);
            chosen[0]->setDisplayMode(displayColourBomb);
            chosen[0]->setIsNeedRemove(false);
            createColorLay(false);
            eng::NotificationCenter::instance().post(Notify::cmd_itemusefuncComplete, received.get());
        }
        itemWaitingTap = false;
        pendingItemName.reset();
        return;
    }
    case ItemKind::startSpecials: {
        std::vector<SushiSprite*> eligible;
        for (SushiSprite* piece : pieces) {
            if (takesSpecialLook(piece)) eligible.push_back(piece);
        }
        // Makes an area special first, then a row special. The chosen piece leaves the list, so
        // the second cannot overwrite the first; with one eligible piece only the area special
        // appears. This branch neither charges the inventory nor posts completion.
        for (const DisplayMode mode : {displayArea, displayRowLine}) {
            if (eligible.empty()) break;
            const size_t pick = eng::arc4random() % eligible.size();
            eligible[pick]->setDisplayMode(mode);
            eligible[pick]->setIsNeedRemove(false);
            eligible.erase(eligible.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        itemWaitingTap = false;
        pendingItemName.reset();
        return;
    }
    case ItemKind::unknown:
        return;
    }
}

// Showing reads the id from pendingItemName, so that must be set beforehand. Hiding with no
// overlay up does nothing, so callers need not check.
void PlayLayer::createColorLay(bool show) {
    if (!show) {
        if (itemUseLayer) itemUseLayer->removeFromParent(true);
        itemUseLayer = nullptr;
        return;
    }
    if (itemUseLayer) createColorLay(false);
    const std::string id = pendingItemName ? pendingItemName->value() : std::string();
    itemUseLayer = eng::ui::ScreenLoader::createNode(kOverlayFile);
    if (!itemUseLayer) {
        // Without the overlay the item still waits for its tap; only the close button is gone.
        eng::log("%s: no overlay; the item waits for a tap on the board", kOverlayFile);
        return;
    }
    addChild(itemUseLayer, kOverlayZ);
    eng::Node* panel = itemUseLayer->getChildByName("Panel_1");
    if (auto* close = eng::ui::find<eng::ui::Button>(panel, "Button_1")) {
        close->loadTextures(id + ".png", id + ".png");
        close->addClickEventListener([this](eng::Ref* sender) { itemStopUse(sender); });
    }
    // An item without a configuration row gets empty texts instead of a read through null.
    const ItemDetailConfigure* row = UserData::getInstance()->getItemDetailFromConfig(id);
    if (auto* title = eng::ui::find<eng::ui::Text>(panel, "Text_Name")) title->setString(row ? row->itemName : "");
    if (auto* desc = eng::ui::find<eng::ui::Text>(panel, "Text_NR")) desc->setString(row ? row->itemDesc : "");

    auto* listener = eng::TouchListener::create();
    // Swallowing applies to touches that onTouchBegan0 claims, those outside the board band.
    // Inside it the answer is false, and the touch is left for the board.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan0(touch, event); };
    listener->onTouchMoved = [this](eng::Touch* touch, eng::Event* event) { onTouchMoved0(touch, event); };
    eng::Director::instance().getEventDispatcher().addListener(listener, itemUseLayer);
}

// Drops the waiting item without charging it or posting completion. itemFunc also calls this when
// another item takes over.
void PlayLayer::itemStopUse(eng::Ref*) {
    createColorLay(false);
    itemFirstPiece.reset();
    itemWaitingTap = false;
    pendingItemName.reset();
}

bool PlayLayer::onTouchBegan0(eng::Touch* touch, eng::Event*) { return !kBoardArea.containsPoint(touch->getLocation()); }

void PlayLayer::onTouchMoved0(eng::Touch*, eng::Event*) {}

// Returns the first cell whose square contains the point, or {-1, -1} when none does. The square
// starts 0.475 of a width before the centre and is a full width wide: with a width of 80 and a
// centre at x = 100 it runs from 62 to 142.
twoInt PlayLayer::getColAndRowOfPoint(eng::Vec2 point) const {
    const float w = SushiSprite::getContentWidth();
    for (size_t k = 0; k < allSushiVec.size(); ++k) {
        const eng::Vec2 centre = allSushiVec[k];
        if (eng::Rect(centre.x - 0.475f * w, centre.y - 0.475f * w, w, w).containsPoint(point)) {
            const auto index = static_cast<int>(k);
            return {index / boardCols, index % boardRows};
        }
    }
    return {-1, -1};
}
