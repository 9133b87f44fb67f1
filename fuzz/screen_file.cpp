// A screen file: built into a node tree and a timeline (the file may nest itself), the
// tree put on the screen, every animation of the timeline played on it, a tap on the
// screen's centre, frames run.

#include "FuzzSupport.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/ui/ScreenLoader.h"

using eng::ui::ScreenLoader;
using eng::ui::Timeline;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::freshState();
    fuzz::writeAsset("fuzz.csb", fuzz::bytesOf(data, size));
    eng::Node* node = ScreenLoader::createNode("fuzz.csb");
    Timeline* timeline = ScreenLoader::createTimeline("fuzz.csb");
    if (!node) return 0;
    eng::Director& director = eng::Director::instance();
    director.getRunningScene()->addChild(node);
    if (timeline) {
        node->runAction(timeline);
        for (const Timeline::Animation& animation : timeline->getAnimations()) {
            timeline->play(animation.name, animation.loop);
            fuzz::step(3);
        }
        timeline->gotoFrameAndPlay(0, true);
    }
    const eng::Size screen = director.getVisibleSize();
    director.getEventDispatcher().tap(eng::Vec2(screen.width / 2, screen.height / 2));
    fuzz::step(3);
    return 0;
}
