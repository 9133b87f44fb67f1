/*
 * Turns one firing or a swapped pair into marks on pieces and a score on the piece that fired.
 * markRemove() marks its piece, gets the reach from blastOf() and passes each piece to
 * handleReached(), which calls markRemove() again for lines and areas, so a chain runs depth
 * first. twoBoomRemove() picks a combination by the two display modes, and the pieces it collects
 * end in the same handleReached(). Firing pieces are marked before their blast is computed, which
 * is what ends the recursion.
 */
#include "GameCore/MagicSSControl.h"

#include "GameCore/HBoomSS.h"
#include "GameCore/HVBoomSS.h"
#include "GameCore/MagicSSData.h"
#include "GameCore/SushiSprite.h"
#include "GameCore/VBoomSS.h"
#include "GameCore/aroundBoomSS.h"
#include "GameCore/boardPictureTable.h"
#include "GameCore/copyBoomSS.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/Sequence.h"

namespace {

bool isLine(DisplayMode mode) { return mode == displayRowLine || mode == displayColumnLine; }
// Relies on the enum order: the modes from row line to area must stay together.
bool isLineOrArea(DisplayMode mode) { return mode >= displayRowLine && mode <= displayArea; }

bool refusesToFire(const SushiSprite* piece) {
    return piece->getIsNeedRemove() || piece->getIgnoreCheck() || piece->getExplode() != explodeNone;
}

// Appends the pieces of `more` that are not `spared` and not collected yet.
void appendNew(std::vector<SushiSprite*>& collected, const std::vector<SushiSprite*>& more,
               const SushiSprite* spared = nullptr) {
    for (SushiSprite* piece : more) {
        if (piece != spared && !MagicSSControl::judgeSsIsInVec(collected, piece)) collected.push_back(piece);
    }
}

int truncated(double value) { return static_cast<int>(value); }

}  // namespace

MagicSSControl* MagicSSControl::getInstance() {
    static MagicSSControl* instance = new MagicSSControl();
    return instance;
}

// The single instance outlives a battle, so the grids its base constructor took may belong to an
// earlier one; HVABoom() reads them directly.
void MagicSSControl::takeBoard() { grids = MagicSSData::getInstance()->getGrids(); }

void MagicSSControl::clear() { grids = nullptr; }

bool MagicSSControl::judgeSsIsInVec(const std::vector<SushiSprite*>& list, const SushiSprite* piece) {
    for (const SushiSprite* entry : list) {
        if (entry == piece) return true;
    }
    return false;
}

// Each case makes a new pattern, which takes the board registered at that moment. Only the colour
// bomb looks at the partner, and a plain piece reaches nothing.
std::vector<SushiSprite*> MagicSSControl::blastOf(SushiSprite* piece, SushiSprite* partner) {
    switch (piece->getDisplayMode()) {
    case displayRowLine: return HBoomSS().boomFunction(piece);
    case displayColumnLine: return VBoomSS().boomFunction(piece);
    case displayArea: return aroundBoomSS().boomFunction(piece);
    case displayColourBomb: return copyBoomSS().boomFunction(piece, partner);
    default: return {};
    }
}

void MagicSSControl::handleReached(SushiSprite* scorer, SushiSprite* reached, Reach how) {
    reached->setIsShowScore(false);
    // With the scorer at 120, a reached piece worth 60 and a multiplier of 1.5, a chain gives 120
    // + 90 = 210; a combination gives 120 + 60 * 3 = 300.
    if (how == Reach::chain) {
        // Single precision, as the multiplier is stored.
        const float points = static_cast<float>(scorer->getScore()) +
                             static_cast<float>(reached->getDSScore()) * scorer->getScoreSize();
        scorer->setScore(static_cast<int>(points));
    } else {
        scorer->setScore(truncated(scorer->getScore() + reached->getDSScore() * kComboPointsFactor));
    }
    switch (reached->getDisplayMode()) {
    case displayNormal: reached->setIsNeedRemove(true); break;
    // A bomb is armed but not marked, because markRemove() refuses a piece that is already marked.
    case displayColourBomb:
        // The removal pass fires it later, with no partner.
        reached->setRemType(how == Reach::chain ? remTypeBombArmed : remTypeBombCombo);
        break;
    // Fires at once, so this piece's whole chain is handled before the next one in the caller's
    // list.
    default:
        if (how == Reach::chain) reached->setScore(0);
        markRemove(reached, nullptr);
        break;
    }
}

void MagicSSControl::markRemove(SushiSprite* piece, SushiSprite* partner) {
    if (!piece) return;
    if (refusesToFire(piece) || (partner && refusesToFire(partner))) return;
    if (isNotSSNornal(piece) || isNotSSNornal(partner)) return;
    // Must come before blastOf(). With two row lines A and B in one row, A reaches B and B's sweep
    // then skips the marked A; without the mark they would fire each other endlessly.
    piece->setIsNeedRemove(true);
    const std::vector<SushiSprite*> reached = blastOf(piece, partner);
    const DisplayMode mode = piece->getDisplayMode();
    if (mode >= displayRowLine && mode <= displayColourBomb) {
        // A special reached by another arrives with its flag cleared by handleReached(), so it
        // starts at 0, its own points having gone to the scorer. With the flag still set it starts
        // at its own points. Either way the start is set before the loop below, which adds to it.
        if (!piece->getIsShowScore()) {
            piece->setIsShowScore(true);
            piece->setScore(0);
        } else {
            piece->setScore(piece->getDSScore());
        }
    }
    // Marks only: no piece leaves the board while the list is walked.
    for (SushiSprite* q : reached) handleReached(piece, q, Reach::chain);
}

void MagicSSControl::twoBoomRemove(SushiSprite* a, SushiSprite* b) {
    if (!a || !b) return;
    takeBoard();
    const DisplayMode ma = a->getDisplayMode();
    const DisplayMode mb = b->getDisplayMode();
    // The order of the tests matters little, but the area test needs both pieces to be lines or
    // areas, so area + colour bomb falls through to the last branch. Two plain pieces match
    // nothing.
    if (isLine(ma) && isLine(mb)) {
        HVBoom(a, b);
    } else if ((ma == displayArea || mb == displayArea) && isLineOrArea(ma) && isLineOrArea(mb)) {
        HVABoom(a, b);
    } else if (ma == displayColourBomb || mb == displayColourBomb) {
        OtherAndCBoom(a, b);
    }
}

void MagicSSControl::HVBoom(SushiSprite* a, SushiSprite* b) {
    a->setIsNeedRemove(true);
    b->setIsNeedRemove(true);
    a->setDisplayMode(displayCross);
    b->setDisplayMode(displayCross);
    // Both pieces are already marked, so neither sweep returns them. The sweeps run separately:
    // after a sideways swap they share a row, and an obstacle there is hit by both, while
    // appendNew() keeps each piece once.
    std::vector<SushiSprite*> collected = HVBoomSS().boomFunction(a);
    appendNew(collected, HVBoomSS().boomFunction(b), a);
    a->setIsShowScore(true);
    a->setScore(truncated(a->getScore() + b->getDSScore() * kComboPointsFactor));
    for (SushiSprite* q : collected) handleReached(a, q, Reach::combination);
}

void MagicSSControl::HVABoom(SushiSprite* a, SushiSprite* b) {
    if (!grids) return;
    a->setIsNeedRemove(true);
    b->setIsNeedRemove(true);
    SushiSprite* area = a->getDisplayMode() == displayArea ? a : b;
    SushiSprite* other = area == a ? b : a;
    const bool twoAreas = other->getDisplayMode() == displayArea;
    std::vector<SushiSprite*> collected;
    if (!twoAreas) {
        std::vector<SushiSprite*> ring;
        // The cells are already limited to the board, so they can index the grid directly. The
        // ring holds the swapped line too, as it stands next to the area piece.
        for (const twoInt cell : Get33ExplodeID(area->getRow(), area->getCol())) {
            if (SushiSprite* piece = grids->pieces[static_cast<size_t>(cellIndex(cell))]) ring.push_back(piece);
        }
        const DisplayMode line = other->getDisplayMode();
        for (SushiSprite* piece : ring) {
            // Only colour pieces take the line: a pea, coin, egg or bomb made a line would
            // be taken by the blast, which never takes a pea.
            if (piece->getImgIndex() < pieceColour0 || piece->getImgIndex() > pieceColour5) continue;
            piece->setDisplayMode(line);
            piece->removeAllChildren();
            piece->setPicture(std::string(piecePictures[piece->getImgIndex()]));
        }
        // Runs over the whole ring, including the pieces that did not take the line. With the area
        // at (4, 4) and a row line, the ring lies in rows 3, 4 and 5, so those rows are swept,
        // once per ring piece; an obstacle in row 3 can take three hits. Reached pieces that
        // became lines fire again in handleReached().
        for (SushiSprite* piece : ring) {
            const bool row = line == displayRowLine;
            appendNew(collected, row ? HBoomSS().boomFunction(piece) : VBoomSS().boomFunction(piece));
        }
    } else {
        // With two areas, `area` is a, so the ring is taken around it: for a at (4, 4), full
        // crosses cover rows 3 to 5 and columns 3 to 5.
        for (const twoInt cell : Get33ExplodeID(a->getRow(), a->getCol())) {
            if (SushiSprite* piece = grids->pieces[static_cast<size_t>(cellIndex(cell))]) {
                appendNew(collected, HVBoomSS().boomFunction(piece));
            }
        }
    }
    area->setIsShowScore(true);
    area->setScore(area->getScore() + other->getDSScore() * (twoAreas ? 4 : 3));
    for (SushiSprite* q : collected) handleReached(area, q, Reach::combination);
}

void MagicSSControl::OtherAndCBoom(SushiSprite* a, SushiSprite* b) {
    a->setIsNeedRemove(true);
    b->setIsNeedRemove(true);
    // With two bombs, a is the one that fires and carries the score.
    SushiSprite* bomb = a->getDisplayMode() == displayColourBomb ? a : b;
    SushiSprite* other = bomb == a ? b : a;
    const DisplayMode otherMode = other->getDisplayMode();
    const int factor = otherMode == displayColourBomb ? 5 : 2;
    bomb->setIsShowScore(true);
    bomb->setScore(bomb->getScore() + other->getDSScore() * factor);
    const std::vector<SushiSprite*> collected = copyBoomSS().boomFunction(bomb, other);
    // A line or area partner's colour turns into specials first; they fire through the
    // chain once their dots have arrived.
    double delay = 0;
    // Grows with the number of pieces: 5 give (1 + 1) * 0.4 + 1.5 = 2.3 seconds, 10 give 2.7.
    if (isLineOrArea(otherMode)) delay = (static_cast<double>(collected.size()) * 0.2 + 1.0) * 0.4 + 1.5;
    std::vector<eng::RefPtr<SushiSprite>> held(collected.begin(), collected.end());
    // The handling runs on the bomb, so the board counts it busy until it is done; a piece
    // taken off its cell meanwhile (an item during the pause) is passed over.
    auto handle = [this, bomb, held] {
        for (const eng::RefPtr<SushiSprite>& q : held) {
            // Compares identity, since the cell may hold another piece by now. Once the registry
            // is cleared pieceAt() answers null, so nothing is handled.
            if (MagicSSData::getInstance()->pieceAt(q->getRow(), q->getCol()) != q.get()) continue;
            handleReached(bomb, q.get(), Reach::combination);
        }
    };
    bomb->runAction(eng::Sequence::create({eng::Delay::create(static_cast<float>(delay)), eng::Call::create(handle)}));
}
