/*
 * Fires a colour bomb from a pair of pieces, or from one piece with a partner drawn at random.
 * boomFunction tells apart two bombs, a bomb with a coloured piece and a bomb left without a
 * partner, and returns the pieces reached. Early returns for missing input come before the pause,
 * so they post nothing; past that point control runs through to the single resume at the end.
 */
#include "GameCore/copyBoomSS.h"

#include "Data/NotificationNames.h"
#include "GameCore/MagicSSData.h"
#include "GameCore/SushiSprite.h"
#include "engine/actions/Call.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Random.h"
#include "engine/core/TextObject.h"

namespace {

void postPause() { eng::NotificationCenter::instance().post(Notify::cmd_stopplaytimer); }

void postResume(double seconds) {
    eng::NotificationCenter::instance().post(Notify::cmd_stopplaytimer,
                                             eng::TextObject::create(eng::formatText("%f", seconds)));
}

// The reached piece becomes a row line, a column line or an area special of its colour
// when its dot has arrived.
eng::Action* becomeRandomSpecial(SushiSprite* piece) {
    // The remainder is 0 to 2, so the three special modes must stay consecutive, starting at
    // displayRowLine. The lambda holds a bare pointer, so the piece must still exist when the
    // action runs.
    return eng::Call::create([piece] {
        piece->setDisplayMode(static_cast<DisplayMode>(displayRowLine + static_cast<int>(eng::arc4random() % 3)));
    });
}

}  // namespace

std::vector<SushiSprite*> copyBoomSS::plainPieces(const PieceGrid& pieces) {
    std::vector<SushiSprite*> plain;
    for (SushiSprite* piece : pieces) {
        if (piece && piece->getDisplayMode() == displayNormal) plain.push_back(piece);
    }
    return plain;
}

std::vector<SushiSprite*> copyBoomSS::piecesOfColour(const PieceGrid& pieces, int colour, const SushiSprite* bomb) {
    std::vector<SushiSprite*> reached = piecesReached(pieces, allCells(), {bomb});
    std::erase_if(reached, [colour](const SushiSprite* piece) { return piece->getImgIndex() != colour; });
    return reached;
}

// The empty check also keeps the modulo from dividing by zero. With 5 plain pieces, a draw of 12
// picks index 2.
SushiSprite* copyBoomSS::drawPartner() const {
    const std::vector<SushiSprite*> plain = plainPieces(grids->pieces);
    if (plain.empty()) {
        eng::log("copyBoomSS: no plain piece to take a colour from; the bomb reaches nothing");
        return nullptr;
    }
    return plain[eng::arc4random() % plain.size()];
}

std::vector<SushiSprite*> copyBoomSS::boomFunction(SushiSprite* piece, SushiSprite* partner) {
    if (!piece) return {};
    if (!grids) {
        eng::log("copyBoomSS: no board registered; the bomb reaches nothing");
        return {};
    }
    // The result can still be null when the board has no plain piece, which is why the later tests
    // check partner again.
    if (!partner) partner = drawPartner();
    piece->remAudioShow(0);
    const bool pieceIsBomb = piece->getDisplayMode() == displayColourBomb;
    const bool partnerIsBomb = partner && partner->getDisplayMode() == displayColourBomb;
    if (!pieceIsBomb && !partnerIsBomb) return {};

    // Every pause is answered by a resume, so the board's pause state stays balanced.
    postPause();
    // Stays 0 when no partner was found or the partner's mode carries no colour, so play resumes
    // with no delay and nothing is reached.
    double resume = 0;
    std::vector<SushiSprite*> reached;
    eng::Node* layer = MagicSSData::getInstance()->getEffectLayer();
    if (pieceIsBomb && partnerIsBomb) {
        piece->explodeAction(layer, 0);
        partner->explodeAction(layer, 0);
        reached = sweep(allCells(), {piece, partner});
        resume = kTwoBombsResume;
    } else if (partner) {
        // Either piece of the pair may be the bomb; from here on the roles are fixed, whichever
        // was passed first.
        SushiSprite* source = pieceIsBomb ? partner : piece;
        SushiSprite* bomb = pieceIsBomb ? piece : partner;
        const DisplayMode mode = source->getDisplayMode();
        // Relies on the enum order: plain, line and area modes come before displayColourBomb.
        if (mode < displayColourBomb) {
            const bool makeSpecials = mode != displayNormal;
            bomb->explodeAction(layer, makeSpecials ? 1 : 0);
            reached = piecesOfColour(grids->pieces, source->getImgIndex(), bomb);
            const eng::Vec2 from = positionOfItem(bomb);
            for (SushiSprite* target : reached) {
                target->flyChange(0, from, true, makeSpecials ? becomeRandomSpecial(target) : nullptr, false,
                                  kDotsSetOff);
            }
            resume = kColourResume;
        }
    }
    postResume(resume);
    return reached;
}
