/*
 * Walks the property list's entries in order and writes each channel number straight into the
 * player's state, creating the player if there is none yet.
 */
#include "Data/XmlManage.h"

#include "Data/UserData.h"
#include "engine/core/Log.h"
#include "engine/io/PropertyList.h"
#include "engine/core/Value.h"

namespace {

constexpr const char* kFile = "res://gs.xml";
constexpr const char* kKey = "channel_Id";

}  // namespace

std::string XmlManage::copy(const std::string& text) { return text; }

void XmlManage::getChannelId() {
    const eng::Value list = eng::PropertyList::readFile(kFile);
    if (list.isNull()) return;  // the reader logged why
    // Checked before asValueVector(), which needs a list.
    if (list.getType() != eng::Value::Type::Vector) {
        eng::log("%s: a list of channel entries expected", kFile);
        return;
    }
    const eng::ValueVector& entries = list.asValueVector();
    for (size_t i = 0; i < entries.size(); ++i) {
        const eng::Value& id = entries[i][kKey];
        if (id.isNull()) {
            eng::log("%s: entry %zu has no %s; skipped", kFile, i, kKey);
            // One entry without the key does not stop the later ones.
            continue;
        }
        UserData::getInstance()->channelId = id.asInt();
    }
}
