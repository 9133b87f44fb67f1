/*
 * Turns the stamina reminder into platform push calls: renewStaminaReminder replaces the pending
 * push with one timed by staminaFullDelay.
 */
#include "Network/NotificationManager.h"

#include "Data/UserData.h"
#include "Network/Sdk_MiDaS.h"

NotificationManager* NotificationManager::getNotificationManager() {
    static NotificationManager manager;
    return &manager;
}

void NotificationManager::notification(const std::string& text, int delaySeconds, int /*extra*/, int flag) {
    Sdk_MiDaS::java_push(text, "", delaySeconds, flag, 1);
}

void NotificationManager::cancelNotification(int /*id*/) { Sdk_MiDaS::java_removePush(1); }

int NotificationManager::staminaFullDelay() {
    const UserData* user = UserData::getInstance();
    return (user->getmaxLoveNum() - user->getLoveNum()) * UserData::kLoveSeconds;
}

void NotificationManager::renewStaminaReminder() {
    if (!UserData::getInstance()->isNotification) return;
    cancelNotification(0);
    const int delay = staminaFullDelay();
    // Stamina at or above its maximum gives a zero or negative delay, so nothing is scheduled; 2
    // points short gives 600 seconds.
    if (delay >= 1) notification(kStaminaFullText, delay, 0, 1);
}
