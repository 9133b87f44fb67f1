#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "GameCore/AI.h"

// Random boards at rest (no run left for run detection to take), obstacles and walls
// included, against a brute-force reading of the swap and run rules written from their
// description: the finder lists only swaps the board accepts, and lists one whenever the
// board accepts any; a run move never scores more than the runs it makes, pieces that
// cannot move themselves counted in.

namespace {

struct CellModel {
    int code = pieceNone;  // a piece code of the level tables
    int up = -1;           // the over-cell code, -1 for none
    bool wallUp = false;   // an edge obstacle on the cell's upper edge
    bool wallLeft = false;
};
using Model = std::array<CellModel, kBoardCells>;

// ---- the rules, independently of the game's code ----

int colourOf(int code) { return code < 10 ? code : code / 10 - 1; }

int modeOf(int code) {
    if (code <= 5) return 0;
    if (code == 6) return 4;
    if (code == 7) return 6;
    if (code == 8) return 7;
    if (code == 9) return 8;
    switch (code % 10) {
    case 2: return 2;
    case 3: return 1;
    default: return 3;
    }
}

class Rules {
public:
    explicit Rules(const Model& model) : m(model) {}

    bool inside(int r, int c) const { return r >= 0 && r < 9 && c >= 0 && c < 9; }
    const CellModel& at(int r, int c) const { return m[static_cast<size_t>(r * 9 + c)]; }
    bool piece(int r, int c) const { return inside(r, c) && at(r, c).code != pieceNone; }

    // Fur balls, a cart or a snow cover over a piece keep it from being swapped.
    bool locked(int r, int c) const {
        const int up = at(r, c).up;
        return piece(r, c) && (up == 8 || up == 9 || up == 10 || up == 3);
    }

    bool walled(int r1, int c1, int r2, int c2) const {
        if (c1 == c2) return at(std::min(r1, r2), c1).wallUp;
        return at(r1, std::max(c1, c2)).wallLeft;
    }

    // A run through (r, c) along (dr, dc): the piece, then its neighbours of the same
    // picture index each way, stopping before a gap, another index or a small fur ball.
    int run(const Model& board, int r, int c, int dr, int dc) const {
        const int colour = colourOf(board[static_cast<size_t>(r * 9 + c)].code);
        if (colour >= 6) return 0;
        int length = 1;
        for (int dir : {-1, 1}) {
            for (int k = 1;; ++k) {
                const int rr = r + dir * k * dr, cc = c + dir * k * dc;
                if (!inside(rr, cc)) break;
                const CellModel& next = board[static_cast<size_t>(rr * 9 + cc)];
                if (next.code == pieceNone || colourOf(next.code) != colour || next.up == 8) break;
                ++length;
            }
        }
        return length;
    }

    bool accepted(int r1, int c1, int r2, int c2) const {
        if (!piece(r1, c1) || !piece(r2, c2) || locked(r1, c1) || locked(r2, c2)) return false;
        if (walled(r1, c1, r2, c2)) return false;
        const int a = modeOf(at(r1, c1).code), b = modeOf(at(r2, c2).code);
        if ((a == 4 && b < 5) || (b == 4 && a < 5)) return true;
        if (a >= 1 && a <= 3 && b >= 1 && b <= 3) return true;
        Model swapped = m;
        std::swap(swapped[static_cast<size_t>(r1 * 9 + c1)].code, swapped[static_cast<size_t>(r2 * 9 + c2)].code);
        for (const auto& [r, c] : {std::pair{r1, c1}, std::pair{r2, c2}}) {
            if (run(swapped, r, c, 0, 1) >= 3 || run(swapped, r, c, 1, 0) >= 3) return true;
        }
        return false;
    }

    // What moving the piece at (r1, c1) into (r2, c2) makes there: 5 for runs both ways or
    // one of five, 4 for a run of four, 3 for three, 0 for none.
    int runScore(int r1, int c1, int r2, int c2) const {
        Model swapped = m;
        std::swap(swapped[static_cast<size_t>(r1 * 9 + c1)].code, swapped[static_cast<size_t>(r2 * 9 + c2)].code);
        const int across = run(swapped, r2, c2, 0, 1), up = run(swapped, r2, c2, 1, 0);
        const int longest = std::max(across, up);
        if ((across >= 3 && up >= 3) || longest >= 5) return 5;
        return longest >= 3 ? longest : 0;
    }

    // Run detection would take a run starting at this cell.
    bool startsRun(int r, int c) const {
        return piece(r, c) && (run(m, r, c, 0, 1) >= 3 || run(m, r, c, 1, 0) >= 3);
    }

    bool anyAccepted() const {
        for (int r = 0; r < 9; ++r) {
            for (int c = 0; c < 9; ++c) {
                if (c < 8 && accepted(r, c, r, c + 1)) return true;
                if (r < 8 && accepted(r, c, r + 1, c)) return true;
            }
        }
        return false;
    }

private:
    const Model& m;
};

// ---- boards ----

uint32_t draw(uint32_t n) { return eng::arc4random() % n; }

Model randomBoard() {
    Model board;
    const int colours = 3 + static_cast<int>(draw(4));
    const int empty = std::array{0, 5, 15, 35, 55, 70}[draw(6)];
    const int obstacles = std::array{0, 10, 25}[draw(3)];
    const int walls = std::array{0, 8, 20}[draw(3)];
    // Half the boards hold only plain colours: moves are rarer there.
    const int specials = draw(2) == 0 ? 0 : 15;
    for (CellModel& cell : board) {
        const int roll = static_cast<int>(draw(100)) - empty + (15 - specials);
        if (roll < 0) {
            cell.code = pieceNone;
        } else if (roll < 3) {
            cell.code = pieceColourBomb;
        } else if (roll < 5) {
            cell.code = pieceCoin;
        } else if (roll < 7) {
            cell.code = piecePea;
        } else if (roll < 9) {
            cell.code = pieceEgg;
        } else if (roll < 15) {
            cell.code = specialPieceCode(static_cast<int>(draw(static_cast<uint32_t>(colours))),
                                         static_cast<SpecialKind>(2 + draw(3)));
        } else {
            cell.code = static_cast<int>(draw(static_cast<uint32_t>(colours)));
        }
        if (static_cast<int>(draw(100)) < obstacles) cell.up = std::array{8, 8, 9, 10, 3, 0, 7}[draw(7)];
        cell.wallUp = static_cast<int>(draw(100)) < walls;
        cell.wallLeft = static_cast<int>(draw(100)) < walls;
    }
    // Let the board come to rest: a cell that starts a run takes another colour, or goes.
    for (bool settled = false; !settled;) {
        settled = true;
        for (int k = 0; k < kBoardCells; ++k) {
            if (!Rules(board).startsRun(k / 9, k % 9)) continue;
            settled = false;
            CellModel& cell = board[static_cast<size_t>(k)];
            cell.code = draw(4) == 0 ? pieceNone : static_cast<int>(draw(static_cast<uint32_t>(colours)));
        }
    }
    return board;
}

std::string describe(const Model& board) {
    std::ostringstream out;
    for (int r = 8; r >= 0; --r) {
        for (int c = 0; c < 9; ++c) {
            const CellModel& cell = board[static_cast<size_t>(r * 9 + c)];
            out << (cell.wallLeft ? '|' : ' ') << cell.code;
            if (cell.up >= 0) out << '^' << cell.up;
            if (cell.wallUp) out << '_';
        }
        out << '\n';
    }
    return out.str();
}

class MoveFinderPropertyTest : public boardtest::BoardFixture {
protected:
    void build(const Model& model) {
        board->removeAllChildren();
        grids = BoardGrids{};
        step();  // lets the last board's nodes go
        for (int k = 0; k < kBoardCells; ++k) {
            const twoInt cell = cellOfIndex(k);
            const CellModel& m = model[static_cast<size_t>(k)];
            if (m.code != pieceNone) placePiece(cell.row, cell.col, m.code);
            if (m.up >= 0) placeUp(cell.row, cell.col, m.up);
            if (m.wallUp) placeEdge(cell.row, cell.col, edgeSlotUpper, 0);
            if (m.wallLeft) placeEdge(cell.row, cell.col, edgeSlotLeft, 1);
        }
    }
};

TEST_F(MoveFinderPropertyTest, EveryListedMoveIsAcceptedAndAnAcceptedSwapIsNeverMissed) {
    int withMoves = 0, withoutMoves = 0;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        eng::Random::instance().seed(seed);
        const Model model = randomBoard();
        build(model);
        SCOPED_TRACE(testing::Message() << "seed " << seed << "\n" << describe(model));
        const Rules rules(model);

        AI::getInstance()->createTwoConnectArray(grids);
        const std::vector<SelectWay>& ways = AI::getInstance()->getWays();
        for (const SelectWay& way : ways) {
            const twoInt a = way.cellA, b = way.cellB;
            ASSERT_EQ(std::abs(a.row - b.row) + std::abs(a.col - b.col), 1) << "neighbours";
            ASSERT_TRUE(rules.accepted(a.row, a.col, b.row, b.col))
                << "(" << a.row << "," << a.col << ")->(" << b.row << "," << b.col << ") score " << way.score;
            // A bomb moving in fires whatever the score says (the column scan pairs bombs).
            const bool bombMoves = rules.at(a.row, a.col).code == pieceColourBomb;
            if (way.score != AI::kSpecialSwapScore && !bombMoves) {
                ASSERT_LE(way.score, rules.runScore(a.row, a.col, b.row, b.col))
                    << "(" << a.row << "," << a.col << ")->(" << b.row << "," << b.col << ")";
            }
        }
        const bool any = rules.anyAccepted();
        ASSERT_EQ(!ways.empty(), any);
        (any ? withMoves : withoutMoves) += 1;

        const std::optional<SelectWay> best = AI::getInstance()->createSelectWayOnce();
        ASSERT_EQ(best.has_value(), any);
        for (const SelectWay& way : ways) {
            ASSERT_LE(way.score, best->score);
            if (way.score == best->score) {
                ASSERT_EQ(way, *best) << "the first of the highest scores";
                break;
            }
        }
    }
    // Both kinds of board were met, so neither half of the property was checked vacuously.
    EXPECT_GT(withMoves, 50);
    EXPECT_GT(withoutMoves, 10);
}

}  // namespace
