// A skeleton file: loaded, put on the screen and every animation played in turn, looping
// on track 0 and queued once on track 1, with frames run between them.

#include "FuzzSupport.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/media/SkeletonAnimation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::freshState();
    fuzz::writeAsset("fuzz.json", fuzz::bytesOf(data, size));
    fuzz::writeAsset("fuzz.atlas", "");
    eng::SkeletonAnimation* skeleton = eng::SkeletonAnimation::create("fuzz.json", "fuzz.atlas");
    if (!skeleton) return 0;
    eng::Director::instance().getRunningScene()->addChild(skeleton);
    skeleton->setEventListener([](eng::TrackEntry*, const std::string&) {});
    for (const std::string& name : skeleton->getAnimationNames()) {
        skeleton->setAnimation(0, name, true);
        skeleton->addAnimation(1, name, false, 0.05f);
        fuzz::step(10);
    }
    skeleton->clearTracks();
    fuzz::step(2);
    return 0;
}
