/*
 * Fills the player state with the demo configuration by wrapping it in a login reply and passing
 * that straight to the parser, with no request sent. If the data cannot be loaded, it returns
 * before touching hooks or state.
 */
#include "support/DemoConfig.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Data/LoadingSaveData.h"
#include "Network/RequestData.h"
#include "server/DemoData.h"

namespace testsupport {

bool installDemoConfig(std::string& error) {
    DemoData data;
    if (!data.load(std::string(BULAMO_ASSET_DIR) + "/demo", error)) return false;
    rapidjson::StringBuffer configs;
    rapidjson::Writer<rapidjson::StringBuffer> writer(configs);
    data.configs().Accept(writer);
    // The hooks go in first, so they are in place while the parser changes the player state.
    LoadingSaveData::installHooks();
    const std::string reply = std::string(R"({"error_code":0,"data":{"last_update_time":)") +
                              std::to_string(data.version()) + R"(,"update_configs":)" + configs.GetString() + "}}";
    RequestData::getInstance()->PareJson(reply, IF_UpdateInfo);
    return true;
}

}  // namespace testsupport
