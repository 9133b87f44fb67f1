// The readers that keep what they read of the asset tree (particle settings, skeletons and
// screen files): a file of the writable directory, which the game may replace at any time,
// is read afresh each time; an asset file is read once until the engine is reset.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/media/SkeletonData.h"
#include "engine/ui/ScreenLoader.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

namespace {

struct Reader {
    const char* what;
    const char* file;
    // The file's text carrying `n`.
    std::function<std::string(int n)> text;
    // The `n` a build from the file reads back; -1 when nothing was built.
    std::function<int(const std::string& name)> read;
};

const Reader kReaders[] = {
    {"particle settings", "kept.plist",
     [](int n) {
         return "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>maxParticles</key><integer>" +
                std::to_string(n) + "</integer><key>duration</key><real>1</real></dict></plist>\n";
     },
     [](const std::string& name) {
         eng::ParticleSystem* system = eng::ParticleSystem::create(name);
         return system ? system->getTotalParticles() : -1;
     }},
    {"skeleton", "kept.json",
     [](int n) {
         return R"({"skeleton": {"width": )" + std::to_string(n) + R"(, "height": 10}, "animations": {}})";
     },
     [](const std::string& name) {
         const auto data = eng::SkeletonData::load(name);
         return data ? static_cast<int>(data->getSize().width) : -1;
     }},
    {"screen file", "kept.csb",
     [](int n) { return R"({"root": {"kind": "Node", "tag": )" + std::to_string(n) + "}}"; },
     [](const std::string& name) {
         eng::Node* node = eng::ui::ScreenLoader::createNode(name);
         return node ? node->getTag() : -1;
     }},
};

class KeptFilesTest : public testsupport::GameTest, public testing::WithParamInterface<Reader> {
protected:
    std::string assetRoot() const override { return assets_.path(); }

    testsupport::TempDir assets_;
};

TEST_P(KeptFilesTest, WritableFilesAreReadAfreshAndAssetFilesOnceUntilAReset) {
    const Reader& reader = GetParam();
    const std::string writable = writableDir() / reader.file;
    writableDir().write(reader.file, reader.text(5));
    EXPECT_EQ(reader.read(writable), 5);
    writableDir().write(reader.file, reader.text(7));
    EXPECT_EQ(reader.read(writable), 7);

    assets_.write(reader.file, reader.text(5));
    EXPECT_EQ(reader.read(reader.file), 5);
    assets_.write(reader.file, reader.text(7));
    EXPECT_EQ(reader.read(reader.file), 5) << "the asset tree is read once";
    eng::ParticleSystem::reset();
    eng::SkeletonData::reset();
    eng::ui::ScreenLoader::reset();
    EXPECT_EQ(reader.read(reader.file), 7);
}

TEST_P(KeptFilesTest, ABrokenAssetFileIsNotKept) {
    const Reader& reader = GetParam();
    assets_.write(reader.file, "not a file of its kind");
    EXPECT_EQ(reader.read(reader.file), -1);
    // Mended in place (an update of the installation), it is read at the next use.
    assets_.write(reader.file, reader.text(3));
    EXPECT_EQ(reader.read(reader.file), 3);
}

INSTANTIATE_TEST_SUITE_P(Readers, KeptFilesTest, testing::ValuesIn(kReaders),
                         [](const testing::TestParamInfo<Reader>& info) {
                             std::string name = info.param.what;
                             std::erase(name, ' ');
                             return name;
                         });

}  // namespace
