#pragma once
// Fires special pieces: one caught in a run, hit by an item or fired in the bonus time
// (markRemove), or two that the player swapped (twoBoomRemove). It computes each blast with
// a fresh pattern, marks the reached plain pieces for removal, fires the reached specials
// in turn (the chain), arms reached colour bombs through their removal type, and adds up
// the score the firing piece will show. The removal pass of the board controller applies
// the marks.
//
// The patterns read the board from MagicSSData when they are made, and a combination takes
// it at its start; a delayed handling keeps its pieces by counted reference and passes
// over those that have left their cell by then. Main thread only.

#include <vector>

#include "GameCore/MagicSS.h"
#include "engine/core/Node.h"

class MagicSSControl : public MagicSS, public eng::Node {
public:
    static MagicSSControl* getInstance();

    // Fires one special; refused for a piece already marked, skipped by run detection,
    // waiting to transform, or a pea (the same for the partner, when there is one).
    void markRemove(SushiSprite* piece, SushiSprite* partner);
    // Combines two swapped specials, in the order the swap gives them.
    void twoBoomRemove(SushiSprite* a, SushiSprite* b);
    // Line + line: two crosses.
    void HVBoom(SushiSprite* a, SushiSprite* b);
    // Area + line (three lines through the ring around the area piece) and area + area
    // (the row and column of every ring piece).
    void HVABoom(SushiSprite* a, SushiSprite* b);
    // Colour bomb + anything of display mode 0-4.
    void OtherAndCBoom(SushiSprite* a, SushiSprite* b);

    static bool judgeSsIsInVec(const std::vector<SushiSprite*>& list, const SushiSprite* piece);

    // Forgets the board; the battle layer calls it when it goes, with MagicSSData::clear().
    void clear();

    static constexpr double kComboPointsFactor = 3.0;

private:
    MagicSSControl() = default;
    ~MagicSSControl() override = default;

    enum class Reach { chain, combination };

    // One reached piece: it stops showing a score of its own, adds its points to the
    // scorer's, and is marked (plain), armed (colour bomb) or fired in turn (the others).
    void handleReached(SushiSprite* scorer, SushiSprite* reached, Reach how);
    // The reached pieces of a firing, by the firing piece's display mode.
    std::vector<SushiSprite*> blastOf(SushiSprite* piece, SushiSprite* partner);
    void takeBoard();
};
