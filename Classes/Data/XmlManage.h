#pragma once
// Reads the distribution channel number from the property list "res://gs.xml" into
// UserData::channelId. Nothing in the game calls it yet.

#include <string>

class XmlManage {
public:
    static std::string copy(const std::string& text);
    // The file is a list of dicts; each with a "channel_Id" sets the channel, so the last
    // one wins. Elements without it, and a missing or malformed file, are logged and
    // leave the channel as it is.
    static void getChannelId();
};
