/*
 * Shares one holder; the waiting layer is detached from its parent before being released.
 */
#include "Network/SystemManager.h"

SystemManager* SystemManager::getInstance() {
    static SystemManager instance;
    return &instance;
}

void SystemManager::hideWaittingLayer() {
    if (waittingLayer && waittingLayer->getParent()) waittingLayer->removeFromParent(true);
    waittingLayer = nullptr;
}
