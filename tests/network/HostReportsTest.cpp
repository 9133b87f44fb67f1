// Reports to the host application and the stamina reminder: what reaches the host bridge,
// and what happens when the host lacks a method.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Data/HostSettings.h"
#include "Data/UserData.h"
#include "Network/NotificationManager.h"
#include "Network/Sdk_MiDaS.h"
#include "Network/ThirdSdkMgr.h"
#include "UI/ScreenFactory.h"
#include "engine/core/Node.h"
#include "engine/io/HostBridge.h"
#include "support/GameTest.h"

namespace {

using testsupport::GameTest;

class HostReportsTest : public GameTest {};

// One row of the report table: send triggers the report, and the other fields are what the bridge
// must have recorded for it. The three const char* fields own nothing, so whatever text they point
// to has to outlive the table.
struct ReportCase {
    const char* label;
    std::function<void()> send;
    const char* className;
    const char* method;
    const char* signature;
    std::vector<eng::HostArg> args;
};

TEST_F(HostReportsTest, EachReportCallsItsHostMethodWithItsArgumentsInOrder) {
    // The account and web page reports take no arguments from the caller, so the values expected
    // in their rows come from the state set here.
    UserData::getInstance()->uid = "u-1001";
    HostSettings::instance().setWebPageUrl("https://maker.example/page");
    const char* host = Sdk_MiDaS::kHostActivity;
    const char* base = Sdk_MiDaS::kEngineActivity;
    // Rows keep t2.c_str(), so this string must stay alive and unchanged until the loop below is
    // done.
    const std::string t2 = "(Ljava/lang/String;Ljava/lang/String;)V";
    ThirdSdkMgr* sdk = ThirdSdkMgr::getInstance();
    // Some rows pin down less obvious mappings. A used item goes out as "setLevel" with two texts,
    // so only the signature tells it from a won level, which has four. The reminder's 7 does not
    // reach the host: the call carries an empty second text, the delay 1500, then 1 and 1.
    // Cancelling 9 likewise arrives as 1.
    const std::vector<ReportCase> cases{
        {"exit", [&] { sdk->sdkExit(); }, host, "exitSdk", "()V", {}},
        {"account", [&] { sdk->setUserInfo(); }, host, "setAccount", "(Ljava/lang/String;)V", {"u-1001"}},
        {"won level", [&] { sdk->setLevel("m_state-12", "3", "2", "1"); }, host, "setLevel",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         {"m_state-12", "3", "2", "1"}},
        {"battle start", [&] { sdk->setbattleState("12", "1"); }, host, "setbattleState", t2.c_str(), {"12", "1"}},
        {"battle lost", [&] { sdk->setbattleLoseState("12", "1", ""); }, host, "setbattleLoseState",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", {"12", "1", ""}},
        {"purchase", [&] { sdk->PurchaseItemState("item_17", "2"); }, host, "PurchaseItemState", t2.c_str(),
         {"item_17", "2"}},
        {"item used", [&] { sdk->consumeItemState("item_5", "12"); }, host, "setLevel", t2.c_str(), {"item_5", "12"}},
        {"web page", [&] { sdk->openurl(); }, base, "openUrl", "(Ljava/lang/String;)V",
         {"https://maker.example/page"}},
        {"reminder", [&] { NotificationManager::getNotificationManager()->notification("full", 1500, 7, 1); }, base,
         "addNoticfy", "(Ljava/lang/String;Ljava/lang/String;III)V", {"full", "", 1500, 1, 1}},
        {"reminder cancelled", [&] { NotificationManager::getNotificationManager()->cancelNotification(9); }, base,
         "cancelNotify", "(I)V", {1}},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this, calls from earlier rows would pile up and calls[0] would be the first
        // row's report.
        eng::HostBridge::instance().clearCalls();
        c.send();
        const auto& calls = eng::HostBridge::instance().calls();
        // Fatal because calls[0] is read next; a failure here ends the whole test, so later rows
        // are not tried.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].className, c.className);
        EXPECT_EQ(calls[0].methodName, c.method);
        EXPECT_EQ(calls[0].signature, c.signature);
        EXPECT_EQ(calls[0].args, c.args);
    }
    sdk->sdkLogin(true);  // does nothing
    // The one call left is the last row's cancelNotify, as nothing was cleared after the loop; a
    // login that reached the host would make it two.
    EXPECT_EQ(eng::HostBridge::instance().calls().size(), 1u);
}

TEST_F(HostReportsTest, AMissingHostMethodIsOneLogLineAndTheOtherFormStillWorks) {
    eng::HostBridge::reset();
    // A host with the four-text "setLevel" only: consumed items are logged, won levels reported.
    eng::HostBridge::instance().registerMethod(
        Sdk_MiDaS::kHostActivity, "setLevel",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    // The name "setLevel" is registered, but this report needs the two-text signature, so the
    // lookup has to match both name and signature to fail here.
    ThirdSdkMgr::getInstance()->consumeItemState("item_5", "12");
    ThirdSdkMgr::getInstance()->consumeItemState("item_6", "12");
    // Two attempts give two lines: the failure is logged on each call, not just the first.
    EXPECT_EQ(log().count("error to get methodInfo : Sdk_MiDaS::consumeItemState()"), 2u);
    ThirdSdkMgr::getInstance()->setLevel("m_state-3", "0", "1", "0");
    ThirdSdkMgr::getInstance()->sdkExit();
    EXPECT_TRUE(logged("error to get methodInfo : Sdk_MiDaS::exitSdk()"));
    // Failed lookups leave no trace among the calls, so only the won level shows up.
    EXPECT_EQ(bridgeCalls(), std::vector<std::string>{std::string(Sdk_MiDaS::kHostActivity) + ".setLevel"});
}

TEST_F(HostReportsTest, TheStaminaReminderIsRenewedOnlyWhenOnAndNotYetFull) {
    // Each missing point adds 300 seconds to the delay: 25 of 30 gives 5 * 300 = 1500. At 29 with
    // 299 seconds already earned it is still 300, not 1. When full, the old reminder is cancelled
    // and no new one is set; when off, not even the cancel is sent.
    const struct {
        const char* label;
        bool on;
        int stamina;
        int tick;  // seconds earned towards the next point: not counted
        std::vector<std::string> methods;
        // Compared only in rows that expect a new reminder; elsewhere the 0 is a filler.
        int delay;
    } cases[] = {
        {"off", false, 25, 0, {}, 0},
        {"after a battle's 5 points", true, 25, 0, {"cancelNotify", "addNoticfy"}, 1500},
        {"one point short", true, 29, 299, {"cancelNotify", "addNoticfy"}, 300},
        {"full", true, 30, 0, {"cancelNotify"}, 0},
        {"above the maximum", true, 33, 0, {"cancelNotify"}, 0},
    };
    UserData* user = UserData::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        eng::HostBridge::instance().clearCalls();
        // All three fields are set for every row because the user object is shared, and values
        // from the row before would otherwise carry over.
        user->isNotification = c.on;
        user->loveNum = c.stamina;
        user->loveTick = c.tick;
        NotificationManager::getNotificationManager()->renewStaminaReminder();
        std::vector<std::string> methods;
        for (const eng::HostCall& call : eng::HostBridge::instance().calls()) methods.push_back(call.methodName);
        EXPECT_EQ(methods, c.methods);
        // The reminder is the second call, after the cancel, so index 1 exists only when both were
        // made. A wrong number of calls has already been reported by the comparison above.
        if (methods.size() == 2) {
            EXPECT_EQ(eng::HostBridge::instance().calls()[1].args,
                      (std::vector<eng::HostArg>{NotificationManager::kStaminaFullText, "", c.delay, 1, 1}));
        }
    }
}

TEST_F(HostReportsTest, ScreensAreMadeByNameAndAnUnknownNameIsLogged) {
    ScreenFactory& screens = ScreenFactory::instance();
    EXPECT_EQ(screens.create("NoSuchScreen"), nullptr);
    EXPECT_TRUE(logged("screen not built yet: NoSuchScreen"));

    // Declared outside the lambda, which captures it by reference, so the arguments can be checked
    // after create returns.
    ScreenArgs seen;
    screens.registerScreen("NoSuchScreen", [&](const ScreenArgs& args) -> eng::Node* {
        seen = args;
        return eng::Node::create();
    });
    // The same name that failed above now succeeds. The first braces fill the ints and the second
    // the texts.
    eng::Node* made = screens.create("NoSuchScreen", {{3, 4}, {"mail"}});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(seen.ints, (std::vector<int>{3, 4}));
    EXPECT_EQ(seen.textAt(0), "mail");
    // Only one text was passed, so index 1 is past the end and yields the given fallback; index 5
    // of the two ints does the same below.
    EXPECT_EQ(seen.textAt(1, "none"), "none");
    EXPECT_EQ(seen.intAt(5, -1), -1);
}

}  // namespace
