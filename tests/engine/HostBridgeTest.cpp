/*
 * Exercises a bridge through which engine code calls named static methods of its host, here
 * answered by handlers the tests register. A call goes through the lookup, then the argument
 * check, then the handler, and ends up in both the record of calls and the log. The tests look at
 * all of these, because a refused call must leave nothing but its log line. The bridge is one
 * shared instance, so the fixture resets it before and after each test to keep methods and calls
 * from leaking into the next one.
 */
#include "engine/io/HostBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "support/LogCapture.h"

using eng::HostArg;
using eng::HostBridge;

namespace {

constexpr const char* kActivity = "org/bulamo/game/AppActivity";
constexpr const char* kOneText = "(Ljava/lang/String;)V";
constexpr const char* kTwoTexts = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kFourTexts = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kPush = "(Ljava/lang/String;Ljava/lang/String;III)V";

class HostBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setAssertionsThrow(true);
        HostBridge::reset();
    }
    void TearDown() override { HostBridge::reset(); }

    static HostBridge& bridge() { return HostBridge::instance(); }
    testsupport::LogCapture log;
};

TEST_F(HostBridgeTest, CallReachesItsMethodAndIsRecordedAndLogged) {
    std::vector<HostArg> received;
    ASSERT_TRUE(bridge().registerMethod(kActivity, "addNoticfy", kPush,
                                        [&](const std::vector<HostArg>& args) { received = args; }));
    ASSERT_TRUE(bridge().registerMethod(kActivity, "exitSdk", "()V"));

    // Two texts and three ints, in the order kPush lists them. The empty second text must reach
    // the handler and the record, and be logged as a pair of quotes rather than vanish.
    const std::vector<HostArg> args = {std::string("stamina full"), std::string(), 1500, 1, 1};
    EXPECT_TRUE(bridge().callStatic(kActivity, "addNoticfy", kPush, args));
    // exitSdk was registered without a handler, yet calling it still succeeds and is recorded.
    EXPECT_TRUE(bridge().callStatic(kActivity, "exitSdk", "()V"));

    EXPECT_EQ(received, args);
    ASSERT_EQ(bridge().calls().size(), 2u);
    const eng::HostCall& push = bridge().calls()[0];
    EXPECT_EQ(push.className, kActivity);
    EXPECT_EQ(push.methodName, "addNoticfy");
    EXPECT_EQ(push.signature, kPush);
    EXPECT_EQ(push.args, args);
    EXPECT_TRUE(bridge().calls()[1].args.empty());
    // Exactly one line per call, so registering the methods must not log anything.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0],
              "host call: org/bulamo/game/AppActivity.addNoticfy (Ljava/lang/String;Ljava/lang/String;III)V "
              "(\"stamina full\", \"\", 1500, 1, 1)");

    bridge().clearCalls();
    EXPECT_TRUE(bridge().calls().empty());
}

TEST_F(HostBridgeTest, MethodIsFoundOnlyByClassNameAndSignatureTogether) {
    bridge().registerMethod(kActivity, "setLevel", kFourTexts);
    struct Case {
        const char* className;
        const char* method;
        const char* signature;
    };
    const std::vector<Case> misses = {
        {kActivity, "setLevel", kTwoTexts},  // the two-text form is another method
        {kActivity, "setlevel", kFourTexts},
        {"org/bulamo/game/Other", "setLevel", kFourTexts},
        {kActivity, "openUrl", kOneText},
    };
    for (const Case& c : misses) {
        SCOPED_TRACE(std::string(c.className) + "." + c.method + " " + c.signature);
        log.clear();
        // The same two texts are passed for every miss. They fit only the first signature, yet the
        // message is "method not found" each time, so the lookup is settled before the arguments
        // are judged.
        EXPECT_FALSE(bridge().callStatic(c.className, c.method, c.signature,
                                         {std::string("item_3"), std::string("12")}));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], std::string("method not found: ") + c.className + "." + c.method + " " + c.signature);
    }
    EXPECT_TRUE(bridge().calls().empty());
}

TEST_F(HostBridgeTest, ArgumentsThatDoNotMatchTheSignatureAreRefused) {
    int handled = 0;
    bridge().registerMethod(kActivity, "addNoticfy", kPush, [&](const std::vector<HostArg>&) { ++handled; });
    // Too few, too many, an int where the second text belongs, and a text where the first int
    // belongs: "1500" is not converted to a number.
    const std::vector<std::vector<HostArg>> wrong = {
        {},
        {std::string("a"), std::string("b"), 1, 1},
        {std::string("a"), std::string("b"), 1, 1, 1, 1},
        {std::string("a"), 0, 1, 1, 1},
        {std::string("a"), std::string("b"), std::string("1500"), 1, 1},
    };
    for (const std::vector<HostArg>& args : wrong) {
        log.clear();
        EXPECT_FALSE(bridge().callStatic(kActivity, "addNoticfy", kPush, args));
        EXPECT_EQ(log.count("host call refused: "), 1u);
    }
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(bridge().calls().empty());
}

TEST_F(HostBridgeTest, SignaturesBeyondTextsAndIntsAreRefused) {
    // The accepted form is a pair of parentheses around texts and ints, followed by V. These
    // depart from it by a J or Z parameter, a return type other than V, a missing parenthesis, a
    // class name cut off before its semicolon, or characters after the V.
    for (const char* signature : {"(J)V", "(Ljava/lang/String;)I", "Ljava/lang/String;)V", "(Ljava/lang/Str)V",
                                  "(I", "", "(Z)V", "()V extra"}) {
        SCOPED_TRACE(signature);
        log.clear();
        EXPECT_FALSE(bridge().registerMethod(kActivity, "m", signature));
        EXPECT_EQ(log.count("host bridge: unsupported signature"), 1u);
        // A refused registration must leave nothing behind that a call could find.
        EXPECT_FALSE(bridge().callStatic(kActivity, "m", signature));
    }
}

TEST_F(HostBridgeTest, HandlerMayReplaceItsOwnMethod) {
    std::vector<std::string> order;
    // The capture is large enough to live on the heap, so a handler destroyed while it runs
    // shows under the address sanitizer.
    const std::string tail = "first handler, after replacing itself";
    // tail is captured by value, so it lives inside the handler itself. Pushing it after the
    // replacement works only if the bridge keeps the running handler alive until it returns.
    bridge().registerMethod(kActivity, "openUrl", kOneText, [&order, tail](const std::vector<HostArg>& args) {
        order.push_back("first " + std::get<std::string>(args[0]));
        bridge().registerMethod(kActivity, "openUrl", kOneText, [&order](const std::vector<HostArg>& a) {
            order.push_back("second " + std::get<std::string>(a[0]));
        });
        order.push_back(tail);
    });
    bridge().callStatic(kActivity, "openUrl", kOneText, {std::string("http://a")});
    bridge().callStatic(kActivity, "openUrl", kOneText, {std::string("http://b")});
    // The first call finishes in the old handler and adds two entries; the second call reaches the
    // replacement and adds one.
    EXPECT_EQ(order, (std::vector<std::string>{"first http://a", tail, "second http://b"}));
}

TEST_F(HostBridgeTest, ResetForgetsMethodsAndRecord) {
    bridge().registerMethod(kActivity, "exitSdk", "()V");
    bridge().callStatic(kActivity, "exitSdk", "()V");
    HostBridge::reset();
    EXPECT_TRUE(bridge().calls().empty());
    // The method was found before the reset, so this failure shows that the registration went
    // along with the record.
    EXPECT_FALSE(bridge().callStatic(kActivity, "exitSdk", "()V"));
}

}  // namespace
