/*
 * Builds the ground layer by reducing the two grids to a board shape, asking the tile rules about
 * each cell and turning the first answer into a sprite with its children. create runs init, which
 * fills cells and then lays the tiles; the rules read cells, so that order must stay. Placing is
 * split: tileNode sets everything but the node's own position.
 */
#include "GameCore/SushiBg.h"

#include <string>

#include "GameCore/SushiBgTiles.h"
#include "GameCore/SushiSprite.h"
#include "GameCore/UpObstacle.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"

namespace {

// An empty picture name gives a sprite without an image, which serves only as a parent for its
// children.
eng::Sprite* spriteOf(std::string_view picture) {
    return picture.empty() ? eng::Sprite::create() : eng::Sprite::create(std::string(picture));
}

}  // namespace

// Child positions resolve against the node's unscaled content size, so the node must exist first.
// The node's rotation and scale carry over to its children, which is how a flipped dead end flips
// its cap too. offsetFromCentre is not applied here.
eng::Sprite* SushiBg::tileNode(const std::optional<GroundTile>& found) const {
    if (!found) return nullptr;
    const GroundTile& tile = *found;
    eng::Sprite* node = spriteOf(tile.picture);
    node->setRotation(tile.rotation);
    node->setScale(tile.scale.x, tile.scale.y);
    for (const GroundSprite& part : tile.children) {
        eng::Sprite* child = spriteOf(part.picture);
        if (part.anchorLowerLeft) child->setAnchorPoint(eng::Vec2(0, 0));
        child->setPosition(part.position.resolve(node->getContentSize()));
        child->setRotation(part.rotation);
        child->setScale(part.scale.x, part.scale.y);
        node->addChild(child);
    }
    return node;
}

eng::Sprite* SushiBg::judgePic0(int row, int col) const { return tileNode(interiorTile(cells, row, col)); }
eng::Sprite* SushiBg::judgePic1(int row, int col) const { return tileNode(outerCornerTile(cells, row, col)); }
eng::Sprite* SushiBg::judgePic2(int row, int col) const { return tileNode(topBottomEdgeTile(cells, row, col)); }
eng::Sprite* SushiBg::judgePic4(int row, int col) const { return tileNode(deadEndTile(cells, row, col)); }
eng::Sprite* SushiBg::judgePic5(int row, int col) const { return tileNode(notchTile(cells, row, col)); }

// The one rule that uses offsetFromCentre, so it places the node itself.
eng::Sprite* SushiBg::judgePic3(int row, int col) const {
    const std::optional<GroundTile> tile = sideEdgeTile(cells, row, col);
    eng::Sprite* node = tileNode(tile);
    if (node) node->setPosition(positionOfItem(row, col) + tile->offsetFromCentre);
    return node;
}

SushiBg* SushiBg::create(const PieceGrid& pieces, const UpObstacleGrid& ups) {
    auto* bg = new SushiBg();
    if (!bg->init(pieces, ups)) {
        bg->release();
        return nullptr;
    }
    bg->autorelease();
    return bg;
}

bool SushiBg::init(const PieceGrid& pieces, const UpObstacleGrid& ups) {
    if (!eng::Layer::init()) return false;
    setCellArray(pieces, ups);
    createBgLayer();
    return true;
}

void SushiBg::setCellArray(const PieceGrid& pieces, const UpObstacleGrid& ups) {
    for (size_t k = 0; k < cells.size(); ++k) {
        // Without an obstacle the code passed is a filler 0, which isGroundCell ignores because
        // hasUpObstacle is false.
        const UpObstacle* up = ups[k];
        const bool ground = isGroundCell(pieces[k] != nullptr, up != nullptr, up ? up->getImgIndex() : 0);
        cells[k] = ground ? kBoardCell : kNotBoard;
    }
}

void SushiBg::createBgLayer() {
    using Rule = eng::Sprite* (SushiBg::*)(int, int) const;
    // Must keep the order of groundTileAt: a cell can fit several rules, and the break below stops
    // at the first tile.
    static constexpr Rule rules[] = {&SushiBg::judgePic0, &SushiBg::judgePic4, &SushiBg::judgePic1,
                                     &SushiBg::judgePic5, &SushiBg::judgePic3, &SushiBg::judgePic2};
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            for (Rule rule : rules) {
                eng::Sprite* node = (this->*rule)(row, col);
                if (!node) continue;
                // Placing a judgePic3 node again would wipe out its one-unit offset.
                if (rule != &SushiBg::judgePic3) node->setPosition(positionOfItem(row, col));
                addChild(node);
                break;
            }
        }
    }
}

eng::Vec2 SushiBg::positionOfItem(int row, int col) const {
    return cellCentre({row, col}, SushiSprite::getContentWidth(), eng::Director::instance().getWinSize());
}
