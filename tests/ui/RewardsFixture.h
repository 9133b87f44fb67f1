#pragma once
// The reward screens with the game's search paths over the assets and the demo
// configuration installed through the login parser (the item catalogue among it), with
// helpers to reach their widgets, to run the local game server and to wait for its
// replies. TearDown fails on any missing asset unless a test removes some on purpose.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Data/NotificationNames.h"
#include "Data/UserData.h"
#include "UI/ScreenFactory.h"
#include "engine/core/Director.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextBMFont.h"
#include "support/NetworkTest.h"

namespace uitest {

// 2026-12-27 12:00 UTC.
inline constexpr int64_t kDay27 = 1'798'372'800;
inline constexpr int64_t kOneDay = 24 * 3600;

inline ItemDetail award(const std::string& id, int amount) {
    ItemDetail item;
    item.itemId = id;
    item.m_Num = amount;
    return item;
}

inline CheckInValue checkInDay(int day, std::vector<ItemDetail> awards, int pictureType = -1) {
    CheckInValue value;
    value.day = day;
    value.pictureType = pictureType;
    value.awards = std::move(awards);
    return value;
}

class RewardsFixture : public nettest::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        install(nettest::loginReply(nettest::demoConfigs()));
        ASSERT_NE(user()->getItemDetailFromConfig("item_16"), nullptr);
    }

    void TearDown() override {
        if (!assetsMayBeMissing) {
            for (const char* problem : {"missing picture", "skeleton", "screen file", "refused file name"}) {
                EXPECT_FALSE(logged(problem)) << "asset problem: " << problem;
            }
        }
        NetworkTest::TearDown();
        for (auto& server : servers) server->stop();
    }

    template <class T = eng::Node>
    static T* widget(eng::Node* root, const std::string& name) {
        return eng::ui::find<T>(root, name);
    }

    // A reward popup's content panel as the player reads it: picture and amount, place by
    // place ("Image_%d", "fnt_DJ%d" from 1), up to the first place the file lacks.
    using ShownRewards = std::vector<std::pair<std::string, std::string>>;
    static ShownRewards shownRewards(eng::Node* panel) {
        ShownRewards shown;
        for (int k = 1; auto* image = widget<eng::ui::ImageView>(panel, "Image_" + std::to_string(k)); ++k) {
            auto* amount = widget<eng::ui::TextBMFont>(panel, "fnt_DJ" + std::to_string(k));
            shown.emplace_back(image->getPicture(), amount ? amount->getString() : "");
        }
        return shown;
    }

    // The skeletal effects directly under `parent`, by file.
    static std::vector<eng::SkeletonAnimation*> effectsUnder(const eng::Node* parent, const std::string& name) {
        std::vector<eng::SkeletonAnimation*> out;
        for (eng::Node* child : parent->getChildren()) {
            auto* effect = dynamic_cast<eng::SkeletonAnimation*>(child);
            if (effect && effect->getSkeletonFile() == name + ".json") out.push_back(effect);
        }
        return out;
    }

    static int64_t frame() { return eng::Director::instance().getFrameCount(); }

    // The local game server on its own clock, logged in as a new player.
    void startServer() {
        startLocalServer(servers, [this] { return serverClock.load(); });
    }
    // Waits for the replies of requests already sent.
    void awaitReply() { ASSERT_TRUE(waitFor([] { return NetworkManager::getInstance()->replyDone; })); }
    // The texts of the message popups shown, the popups closed.
    std::vector<std::string> takeTips() {
        const std::vector<std::string> shown = tips();
        while (!tips().empty()) clickWidget("btn_SY");
        return shown;
    }
    static int itemCount(const char* id) {
        const ItemDetail* item = user()->getItemDetailByName(id);
        return item ? item->m_Num : 0;
    }

    bool assetsMayBeMissing = false;
    std::atomic<int64_t> serverClock{kDay27};
    std::vector<std::unique_ptr<GameServer>> servers;
};

}  // namespace uitest
