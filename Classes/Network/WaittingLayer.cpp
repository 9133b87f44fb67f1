/*
 * Hands the connection text unchanged to the tips layer's popup.
 */
#include "Network/WaittingLayer.h"

#include "Data/TipsLayer.h"

void WaittingLayer::setConnectString(const std::string& text) { TipsLayer::showConnectionMessage(text); }
