// A property list: parsed as text, then read from a file as the particle effects and the
// channel list read it (the particle system run for some frames).

#include "FuzzSupport.h"

#include "Data/XmlManage.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/PropertyList.h"
#include "engine/media/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::freshState();
    const std::string_view text = fuzz::bytesOf(data, size);
    eng::PropertyList::parse(text, "fuzz input");

    fuzz::writeAsset("fuzz.plist", text);
    if (eng::ParticleSystem* effect = eng::ParticleSystem::create("fuzz.plist")) {
        eng::Director::instance().getRunningScene()->addChild(effect);
        fuzz::step(30);
    }
    fuzz::writeAsset("gs.xml", text);
    XmlManage::getChannelId();
    return 0;
}
