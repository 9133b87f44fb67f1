#pragma once
// One piece of the battle board: a plain colour, a special (row line, column line, area,
// colour bomb, cross), a coin, a pea or an egg. It keeps its cell, code, display mode,
// score values and the removal marks that run detection and special firing leave on it,
// and draws itself; the board controller moves, marks and removes it.

#include "GameCore/BoardCodes.h"
#include "GameCore/BoardGeometry.h"
#include "engine/core/Sprite.h"

namespace eng {
class Action;
}

class SushiSprite : public eng::Sprite {
public:
    // A new piece for the cell: a pea when the pea rule allows one, else a plain piece
    // of a colour drawn from the level's spawn list. Never null.
    static SushiSprite* create(int row, int col);
    // The cell size: the width of the plain piece picture, measured once and cached.
    static float getContentWidth();
    // Whether the piece being created is a pea; counts the pea cool-down and the peas
    // dropped in UserData. Only a level with a pea goal ("8") creates peas.
    static bool dropWandou();

    virtual int getRow() const { return row; }
    virtual void setRow(int r) { row = r; }
    virtual int getCol() const { return col; }
    virtual void setCol(int c) { col = c; }
    virtual int getMeScore() const { return meScore; }
    virtual void setMeScore(int s) { meScore = s; }
    virtual int getScore() const { return score; }
    virtual void setScore(int s) { score = s; }
    virtual float getScoreSize() const { return scoreSize; }
    virtual void setScoreSize(float s) { scoreSize = s; }
    virtual bool getIsShowScore() const { return isShowScore; }
    virtual void setIsShowScore(bool b) { isShowScore = b; }
    virtual int getRemType() const { return remType; }
    virtual void setRemType(int t) { remType = t; }
    virtual bool getIsNeedRemove() const { return isNeedRemove; }
    virtual void setIsNeedRemove(bool b) { isNeedRemove = b; }
    virtual bool getIgnoreCheck() const { return ignoreCheck; }
    virtual void setIgnoreCheck(bool b) { ignoreCheck = b; }
    virtual DisplayMode getDisplayMode() const { return displayMode; }
    virtual eng::Vec2 getFadeInThere() const { return fadeInThere; }
    virtual void setFadeInThere(eng::Vec2 p) { fadeInThere = p; }
    virtual int getExplode() const { return explode; }
    virtual void setExplode(int e) { explode = e; }

    // The cell the piece is moving from; (-1, -1) for one that enters from above.
    CellPoint getCellVec() const { return cellVec; }
    void setCellVec(CellPoint p) { cellVec = p; }
    // Set by run detection when a cascade four-run picked this piece.
    bool getFourRunTagged() const { return fourRunTagged; }
    void setFourRunTagged(bool b) { fourRunTagged = b; }

    // Applies a piece code of the level tables: -1 and -2 change nothing, 0-9 set the
    // picture index and its mode, two-digit line and area codes make a special of their
    // colour; other codes of 10 or more only drop the child nodes.
    void setImgIndex(int code);
    int getImgIndex() const { return imgIndex; }
    // Stores the mode and sets its score values and look. A line or area mode on a piece
    // without a colour (picture index 6-9) keeps the piece's own look.
    void setDisplayMode(DisplayMode mode);
    // The removal value: meScore plus the ice under the piece, read from the registry.
    int getDSScore() const;

    // The blast effect of the piece's mode, on `layer`; n picks the colour bomb's wave.
    void explodeAction(eng::Node* layer, int n);
    // Landing bounce after a fall (colour pieces only); the layer is not used.
    void dropAction(eng::Node* layer);
    void tipEffect();
    void TipStop();
    // A floating score label on the effect layer; colour -1 takes the piece's own.
    void showScore(int points, int colour);
    void remAudioShow(int n);
    // After the flight of the n-th light dot to the piece, `then` runs on it.
    void flyChange(float n, eng::Vec2 from, bool red, eng::Action* then, bool straight, float extraDelay);
    // Bonus-time step for the i-th remaining move: the piece becomes a random special and
    // reports 2700 points and one move.
    void endFlyChange(int i, eng::Vec2 from);

    // Shows piecePictures[imgIndex] as the piece's picture, whatever its mode.
    void updateIMG();
    // Moves the piece to cell k (0-80) and records that cell as the one it moves from; an
    // index outside the board is logged and changes nothing.
    void SetSushiSpriteCell(int k);
    int getCellIndex() const { return cellIndex({row, col}); }

    // Every piece reads a special code's colour with the same offset.
    static constexpr int colourOffset = kSpecialColourOffset;
    static constexpr int kTipTag = 999;
    static constexpr int kBonusPoints = 2700;

protected:
    SushiSprite() = default;
    ~SushiSprite() override = default;

private:
    // Drops the children and the picture and shows a looping skeleton instead.
    void showSkeleton(std::string_view name);
    void addLineEffect(eng::Node* layer, bool column);

    int row = 0;
    int col = 0;
    int meScore = 10;
    int score = 10;
    float scoreSize = 1.0f;
    bool isShowScore = false;
    int remType = remTypeNone;
    bool isNeedRemove = false;
    bool ignoreCheck = false;
    DisplayMode displayMode = displayNormal;
    eng::Vec2 fadeInThere{-1, -1};
    int explode = explodeNone;
    bool fourRunTagged = false;
    CellPoint cellVec{-1, -1};
    int imgIndex = 0;
};
