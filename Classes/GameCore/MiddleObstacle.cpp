/*
 * Builds an autoreleased edge node and turns a table code into its stored index, display mode,
 * draw order and picture.
 */
#include "GameCore/MiddleObstacle.h"

#include <string>

#include "GameCore/boardPictureTable.h"

MiddleObstacle* MiddleObstacle::create(int row, int col) {
    auto* edge = new MiddleObstacle();
    edge->row = row;
    edge->col = col;
    edge->init();
    edge->autorelease();
    return edge;
}

void MiddleObstacle::setImgIndex(int code) {
    const std::optional<MiddleObstacleMode> mode = middleObstacleModeOfCode(code);
    if (!mode) return;
    imgIndex = code;
    setDisplayMode(*mode);
}

void MiddleObstacle::setDisplayMode(MiddleObstacleMode mode) {
    displayMode = mode;
    if (mode < middleObstacleWallTop || mode > middleObstaclePortal) return;
    setLocalZOrder(kZOrder);
    // imgIndex picks the picture, so setImgIndex stores the code before it calls this method.
    setPicture(std::string(edgePictures[imgIndex]));
}
