#pragma once
// Holds the waiting layer shown while a request is on its way; a new request and every
// successful reply take it away. Main thread only.

#include "Network/WaittingLayer.h"
#include "engine/core/Ref.h"

class SystemManager {
public:
    static SystemManager* getInstance();

    // Removes the held layer from the screen and lets it go.
    void hideWaittingLayer();

    eng::RefPtr<WaittingLayer> waittingLayer;

private:
    SystemManager() = default;
};
