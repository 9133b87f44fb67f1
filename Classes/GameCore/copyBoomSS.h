#pragma once
// Colour-bomb blast: with another bomb every piece on the board, with a plain, line or area
// partner every piece of the partner's colour, reached by light dots from the bomb. The
// board's play is paused meanwhile ("cmd_stopplaytimer" with no object) and resumed after
// the dots have flown ("cmd_stopplaytimer" with the seconds as "%f": 1.5 for two bombs,
// 2.0 for a partner of a colour, 0 otherwise).

#include "GameCore/MagicSS.h"

class copyBoomSS : public MagicSS {
public:
    using MagicSS::boomFunction;
    // Without a partner, one is drawn among the plain pieces.
    std::vector<SushiSprite*> boomFunction(SushiSprite* piece, SushiSprite* partner) override;

    // What a lone bomb draws its partner from: the plain pieces in index order, those
    // already marked for removal included.
    static std::vector<SushiSprite*> plainPieces(const PieceGrid& pieces);
    // The pieces of a colour that a bomb reaches.
    static std::vector<SushiSprite*> piecesOfColour(const PieceGrid& pieces, int colour, const SushiSprite* bomb);

    static constexpr double kTwoBombsResume = 1.5;
    static constexpr double kColourResume = 2.0;
    // The dots set off this long after the firing and fly kFlightSeconds.
    static constexpr float kDotsSetOff = 1.5f;

private:
    SushiSprite* drawPartner() const;
};
