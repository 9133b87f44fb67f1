#pragma once
// A picture on the screen. Nothing is drawn; the sprite keeps the picture's name and
// takes its size from Pictures. Anchored at its centre.

#include <string>

#include "engine/core/Node.h"

namespace eng {

class Sprite : public Node {
public:
    // Without a picture (size 0 x 0).
    static Sprite* create();
    // Never null: a missing picture gets the placeholder size from Pictures.
    static Sprite* create(const std::string& pictureName);
    bool init() override;
    bool init(const std::string& pictureName);

    // Sets the picture and takes its size; "" clears the picture and keeps the size.
    virtual void setPicture(const std::string& pictureName);
    const std::string& getPicture() const { return picture_; }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedY() const { return flippedY_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    const char* kindName() const override { return "Sprite"; }

protected:
    void describeExtra(std::string& line) const override;

private:
    std::string picture_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendFunc blend_;
};

}  // namespace eng
