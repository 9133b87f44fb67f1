// The fill planner on board models written as nine text rows, top row first:
//   o piece   . empty   C piece under a cart   S piece under a snow cover   F piece under a
//   fur ball   f fur ball over an empty cell   g pass gap   # blocked hole   n nest of one egg
//   N nest of three eggs

#include <random>
#include <sstream>

#include "GameCore/FillPlanner.h"
#include "board/BoardFixture.h"

namespace boardtest {
namespace {

int idx(int row, int col) { return cellIndex({row, col}); }

FillBoard modelOf(const std::vector<std::string>& rows) {
    FillBoard board;
    for (int r = 0; r < kBoardRows; ++r) {
        std::istringstream in(rows[static_cast<size_t>(r)]);
        for (int col = 0; col < kBoardCols; ++col) {
            std::string t;
            in >> t;
            FillCell& cell = board[static_cast<size_t>(idx(kBoardRows - 1 - r, col))];
            const char c = t.empty() ? '.' : t[0];
            cell.piece = c == 'o' || c == 'C' || c == 'S' || c == 'F';
            auto up = [&cell](UpObstacleMode mode) {
                cell.hasUp = true;
                cell.upMode = mode;
                cell.gap = mode == upObstaclePassGap;
            };
            switch (c) {
            case 'C': up(upObstacleCart); break;
            case 'S': up(upObstacleSnowCover); break;
            case 'F':
            case 'f': up(upObstacleFurBallSmall); break;
            case 'g': up(upObstaclePassGap); break;
            case '#': up(upObstacleBlocked); break;
            case 'n':
            case 'N':
                up(upObstacleNest);
                cell.nestLife = c == 'n' ? 1 : 3;
                break;
            default: break;
            }
        }
    }
    return board;
}

// Nine rows of pieces with the listed cells replaced: {row, col, token}.
std::vector<std::string> fullWith(std::vector<std::tuple<int, int, char>> cells) {
    std::vector<std::vector<char>> grid(kBoardRows, std::vector<char>(kBoardCols, 'o'));
    for (const auto& [row, col, token] : cells) grid[static_cast<size_t>(kBoardRows - 1 - row)][static_cast<size_t>(col)] = token;
    std::vector<std::string> rows;
    for (const auto& line : grid) {
        std::string text;
        for (char c : line) text += std::string(1, c) + " ";
        rows.push_back(text);
    }
    return rows;
}

// The step that brings a piece into the cell first.
const FillStep* firstInto(const FillPlan& plan, int k) {
    for (const FillStep& step : plan.steps) {
        if (step.kind == FillStep::move && step.to == k) return &step;
    }
    return nullptr;
}

// The board after the plan, claims cleared as the frame loop clears them.
FillBoard applied(FillBoard board, const FillPlan& plan) {
    for (const FillStep& step : plan.steps) {
        FillCell& to = board[static_cast<size_t>(step.to)];
        FillCell& from = board[static_cast<size_t>(step.from)];
        if (step.kind == FillStep::move) {
            from.piece = false;
            if (step.furBallRides) {
                std::swap(to.hasUp, from.hasUp);
                std::swap(to.upMode, from.upMode);
            }
        }
        to.piece = true;
    }
    for (FillCell& cell : board) cell.claimed = false;
    return board;
}

// Every cell holds a piece, an obstacle or a claim: the fill animates.
bool complete(const FillBoard& board, const FillPlan& plan) {
    for (size_t k = 0; k < board.size(); ++k) {
        if (!board[k].piece && !board[k].hasUp && !plan.claims[k]) return false;
    }
    return true;
}

void expectComplete(const FillBoard& board, const FillPlan& plan) {
    EXPECT_TRUE(complete(applied(board, plan), plan));
}

class FillPlannerTest : public testsupport::GameTest {};

TEST_F(FillPlannerTest, ALockedOrWalledPieceLetsTheCellBelowLookDiagonally) {
    struct Case {
        const char* name;
        std::vector<std::tuple<int, int, char>> cells;
        std::vector<std::tuple<int, int, EdgeSlot>> walls;
        int from;  // -1: nothing reaches the target, which is claimed
        bool newPiece = false;
        bool rides = false;
        int target = idx(4, 4);
    };
    const std::vector<Case> cases = {
        {"cart: the upper-left piece", {{5, 4, 'C'}, {4, 4, '.'}}, {}, idx(5, 3)},
        {"snow cover: the same", {{5, 4, 'S'}, {4, 4, '.'}}, {}, idx(5, 3)},
        {"cart: the upper right when the upper left holds an obstacle",
         {{5, 4, 'C'}, {4, 4, '.'}, {5, 3, '#'}}, {}, idx(5, 5)},
        {"cart: a new piece from the upper right open to the top",
         {{5, 4, 'C'}, {4, 4, '.'}, {5, 3, '#'}, {5, 5, '.'}, {6, 5, '.'}, {7, 5, '.'}, {8, 5, '.'}}, {}, idx(5, 5),
         true},
        {"cart: nothing beside it", {{5, 4, 'C'}, {4, 4, '.'}, {5, 3, '#'}, {5, 5, '#'}}, {}, -1},
        {"fur ball: the piece falls straight and takes it along", {{5, 4, 'F'}, {4, 4, '.'}}, {}, idx(5, 4), false, true},
        {"wall below: the upper left", {{4, 4, '.'}}, {{4, 4, edgeSlotUpper}}, idx(5, 3)},
        {"wall below and on the left edge: the upper right", {{4, 4, '.'}},
         {{4, 4, edgeSlotUpper}, {4, 4, edgeSlotLeft}}, idx(5, 5)},
        {"wall below and on the left neighbour's left edge: the upper right", {{4, 4, '.'}},
         {{4, 4, edgeSlotUpper}, {4, 3, edgeSlotLeft}}, idx(5, 5)},
        {"walls below and on both sides: nothing", {{4, 4, '.'}},
         {{4, 4, edgeSlotUpper}, {4, 4, edgeSlotLeft}, {4, 5, edgeSlotLeft}}, -1},
        {"a gap in row 4 passes the piece above it across a wall", {{4, 4, 'g'}, {3, 4, '.'}},
         {{3, 4, edgeSlotUpper}}, idx(5, 4), false, false, idx(3, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillBoard board = modelOf(fullWith(c.cells));
        for (const auto& [row, col, slot] : c.walls) {
            FillCell& cell = board[static_cast<size_t>(idx(row, col))];
            (slot == edgeSlotUpper ? cell.wallUp : cell.wallLeft) = true;
        }
        const FillPlan plan = planFill(board);
        const int target = c.target;
        const FillStep* into = firstInto(plan, target);
        if (c.from < 0) {
            EXPECT_EQ(into, nullptr);
            EXPECT_TRUE(plan.claims[static_cast<size_t>(target)]);
        } else {
            ASSERT_NE(into, nullptr);
            EXPECT_EQ(into->from, c.from);
            EXPECT_EQ(into->furBallRides, c.rides);
            const bool created = !plan.steps.empty() && plan.steps.front().kind == FillStep::newPiece &&
                                 plan.steps.front().from == c.from;
            EXPECT_EQ(created, c.newPiece);
        }
        expectComplete(board, plan);
        EXPECT_FALSE(plan.capped);
    }
}

TEST_F(FillPlannerTest, AnEmptyColumnFillsBottomUpFromAbove) {
    const FillPlan plan = planFill(modelOf(fullWith({{0, 2, '.'}, {1, 2, '.'}, {5, 2, '.'}})));
    // Pieces fall first, the lowest cell first; then new pieces fill the top, lowest first.
    std::vector<std::pair<int, int>> moves;
    for (const FillStep& step : plan.steps) moves.emplace_back(step.from, step.to);
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{idx(2, 2), idx(0, 2)},
                                                       {idx(3, 2), idx(1, 2)},
                                                       {idx(4, 2), idx(2, 2)},
                                                       {idx(6, 2), idx(3, 2)},
                                                       {idx(7, 2), idx(4, 2)},
                                                       {idx(8, 2), idx(5, 2)},
                                                       {idx(6, 2), idx(6, 2)},
                                                       {idx(7, 2), idx(7, 2)},
                                                       {idx(8, 2), idx(8, 2)}}));
}

TEST_F(FillPlannerTest, ANestLaysOneEggPerSelectionAndNoneOverAPiece) {
    // A nest of one egg over an empty cell: the egg, then the nest is spent.
    FillPlan plan = planFill(modelOf(fullWith({{6, 4, 'n'}, {5, 4, '.'}})));
    ASSERT_GE(plan.steps.size(), 2u);
    EXPECT_EQ(plan.steps[0].kind, FillStep::egg);
    EXPECT_EQ(plan.steps[0].from, idx(6, 4));
    EXPECT_EQ(plan.steps[1].from, idx(6, 4));
    EXPECT_EQ(plan.steps[1].to, idx(5, 4));

    // A nest the tables put a piece under lays nothing; the cell below is claimed.
    FillBoard board = modelOf(fullWith({{6, 4, 'N'}, {5, 4, '.'}}));
    board[static_cast<size_t>(idx(6, 4))].piece = true;
    plan = planFill(board);
    for (const FillStep& step : plan.steps) EXPECT_NE(step.kind, FillStep::egg);
    EXPECT_TRUE(plan.claims[static_cast<size_t>(idx(5, 4))]);
}

TEST_F(FillPlannerTest, CellsNothingCanReachAreClaimedAndEveryFillEnds) {
    // Fur balls over the empty top cells beside a cart: new pieces are refused there, and
    // the cell below the cart would wait for them for ever.
    FillBoard board = modelOf(fullWith({{8, 3, 'f'}, {8, 4, 'C'}, {8, 5, 'f'}, {7, 4, '.'}}));
    FillPlan plan = planFill(board);
    EXPECT_FALSE(plan.capped);
    for (const int k : {idx(7, 4), idx(8, 3), idx(8, 5)}) EXPECT_TRUE(plan.claims[static_cast<size_t>(k)]) << k;
    expectComplete(board, plan);

    // An empty top cell under a fur ball refuses new pieces: the cell under it is claimed.
    board = modelOf(fullWith({{8, 6, 'f'}, {7, 6, '.'}, {6, 6, '.'}}));
    plan = planFill(board);
    EXPECT_TRUE(plan.steps.empty());
    EXPECT_TRUE(plan.claims[static_cast<size_t>(idx(7, 6))]);
    EXPECT_TRUE(plan.claims[static_cast<size_t>(idx(6, 6))]);
    expectComplete(board, plan);

    // Random layouts thick with fur balls, carts, gaps, holes, nests and walls.
    std::mt19937 random(7);
    const std::string tokens = "o.o.CSFfg#nN";
    for (int n = 0; n < 400; ++n) {
        std::vector<std::string> rows;
        for (int r = 0; r < kBoardRows; ++r) {
            std::string line;
            for (int c = 0; c < kBoardCols; ++c) line += std::string(1, tokens[random() % tokens.size()]) + " ";
            rows.push_back(line);
        }
        board = modelOf(rows);
        for (FillCell& cell : board) {
            cell.wallUp = random() % 8 == 0;
            cell.wallLeft = random() % 8 == 0;
        }
        // A piece taken diagonally from a column the pass has left leaves a cell for the
        // next fill; a few fills complete any board.
        bool done = false;
        for (int fill = 0; fill < 4 && !done; ++fill) {
            plan = planFill(board);
            ASSERT_FALSE(plan.capped) << "layout " << n;
            board = applied(board, plan);
            done = complete(board, plan);
        }
        EXPECT_TRUE(done) << "layout " << n;
    }
}

}  // namespace
}  // namespace boardtest
