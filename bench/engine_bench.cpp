// Engine frame cost with a board's worth of animated sprites, and notification fan-out.
#include <benchmark/benchmark.h>

#include "engine/core/Director.h"
#include "engine/actions/MoveBy.h"
#include "engine/core/NotificationCenter.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleBy.h"
#include "engine/core/Scene.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Sprite.h"
#include "engine/core/TextObject.h"

namespace {

void directorFrameWith2000AnimatedSprites(benchmark::State& state) {
    eng::Director::reset();
    eng::Director& director = eng::Director::instance();
    eng::Scene* scene = eng::Scene::create();
    director.runScene(scene);
    for (int i = 0; i < 2000; ++i) {
        eng::Sprite* sprite = eng::Sprite::create("stone1_1.png");
        // Fifty columns 15 apart and forty rows 30 apart: sprite 1999 lands at (735, 1170).
        sprite->setPosition(static_cast<float>(i % 50) * 15, static_cast<float>(i / 50) * 30);
        scene->addChild(sprite);
        eng::Action* move = eng::MoveBy::create(0.5f, eng::Vec2(20, 0));
        eng::Action* scale = eng::ScaleBy::create(0.25f, 1.2f);
        // Each step is undone by its reverse, so a cycle of 1.5 seconds ends where it began and
        // the sprites don't drift away however long the run is.
        sprite->runAction(
            eng::RepeatForever::create(eng::Sequence::create({move, scale, scale->reverse(), move->reverse()})));
    }
    // One frame outside the timing keeps the first step of the new scene and its actions out of
    // the result.
    director.step(1);
    for (auto _ : state) director.step(1);
    // One item is one sprite in one frame.
    state.SetItemsProcessed(state.iterations() * 2000);
    eng::Director::reset();
}
BENCHMARK(directorFrameWith2000AnimatedSprites)->Unit(benchmark::kMicrosecond);

void postTo100Observers(benchmark::State& state) {
    eng::NotificationCenter::reset();
    eng::NotificationCenter& center = eng::NotificationCenter::instance();
    // Each element serves only as a distinct address, giving 100 separate observers; the values
    // are not used.
    static int targets[100];
    int64_t calls = 0;
    for (int& target : targets) center.addObserver(&target, "testloadingBar", [&calls](eng::Ref*) { ++calls; });
    eng::RefPtr<eng::TextObject> points = eng::TextObject::create("2700");
    for (auto _ : state) center.post("testloadingBar", points.get());
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * 100);
    // The observers hold a reference to the local counter, so they must be gone before this
    // function returns.
    eng::NotificationCenter::reset();
    eng::Director::reset();
}
BENCHMARK(postTo100Observers);

}  // namespace
