#pragma once
// The modal waiting layer of the server requests. The game shows only its connection
// message, a class-level operation; SystemManager holds the layer while one is on screen.
// Main thread only.

#include <string>

#include "engine/core/Layer.h"

class WaittingLayer : public eng::Layer {
public:
    // Shows `text` in a message popup unless a connection message is already showing;
    // a later one is dropped, not queued (TipsLayer::showConnectionMessage).
    static void setConnectString(const std::string& text);

    const char* kindName() const override { return "WaittingLayer"; }
};
