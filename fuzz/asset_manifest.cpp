// The asset files read for sizes and lengths: the same bytes as the picture manifest, as
// a picture file (its PNG header) and as the video manifest. Sizes of the named pictures
// are asked for, and a video is played until it completes or time runs out.

#include "FuzzSupport.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/media/Pictures.h"
#include "engine/media/VideoPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::freshState();
    const std::string_view bytes = fuzz::bytesOf(data, size);
    fuzz::writeAsset(eng::Pictures::kManifestName, bytes);
    fuzz::writeAsset("fuzz.png", bytes);
    fuzz::writeAsset(eng::VideoPlayer::kManifestName, bytes);
    fuzz::writeAsset("kaichang.mp4", bytes);

    eng::Pictures& pictures = eng::Pictures::instance();
    for (const char* name : {"fuzz.png", "bing1.png", "missing.png"}) {
        pictures.sizeOf(name);
        pictures.exists(name);
    }

    eng::VideoPlayer* video = eng::VideoPlayer::create();
    video->setFileName("kaichang.mp4");
    eng::Director::instance().getRunningScene()->addChild(video);
    video->play();
    fuzz::step(10);
    return 0;
}
