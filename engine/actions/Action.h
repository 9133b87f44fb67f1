#pragma once
// Actions: changes of a node spread over whole frames.
//
// An action lasts N = Director::framesFor(duration) frames. Run on a node, it gets its
// first tick in the frame after it was started; at its k-th tick it is updated with
// t = k / N and it is done after tick N (N = 0: update(1) at the first tick, then done).
// Composites (Sequence, Spawn, Repeat, eases) drive their children through update(t)
// alone, so any action can be eased or nested. RepeatForever is the one endless action;
// it cannot be nested in a finite one.
//
// Every create() returns an autoreleased action, or null for bad arguments (logged).
// clone() gives a fresh copy; reverse() the action played backwards where that has a
// meaning, and otherwise logs and gives a clone.

#include <cstdint>

#include "engine/core/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    virtual Action* clone() const = 0;
    virtual Action* reverse() const;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // Seconds as given; a composite's is the sum or longest of its children.
    float getDuration() const { return duration_; }
    int64_t getFrames() const { return frames_; }
    virtual bool isEndless() const { return false; }
    virtual bool isDone() const;

    // ---- driven by the action manager and by composites ----
    // Binds the action to a node and captures its starting values.
    virtual void startWithTarget(Node* target);
    // Unbinds the action; composites stop their children too.
    virtual void stop();
    bool isStopped() const { return stopped_; }
    // One frame tick.
    virtual void step();
    // Applies the state at fraction t in [0, 1].
    virtual void update(float t);

protected:
    Action() = default;
    ~Action() override;
    void setDuration(float seconds);
    // For composites: frames taken from the children rather than from seconds.
    void setFrames(int64_t frames);
    // Whether position `pos` (in frames) has reached frame `boundary`, with room for the
    // rounding of t = k / N.
    bool reached(double pos, int64_t boundary) const;

    Node* target_ = nullptr;

private:
    int tag_ = -1;
    float duration_ = 0;
    int64_t frames_ = 0;
    int64_t elapsed_ = 0;
    bool stopped_ = false;
};

}  // namespace eng
