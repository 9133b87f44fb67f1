#include "Network/NotificationManager.h"

#include "Network/Sdk_MiDaS.h"

NotificationManager* NotificationManager::getNotificationManager() {
    static NotificationManager manager;
    return &manager;
}

void NotificationManager::notification(const std::string& text, int delaySeconds, int /*extra*/, int flag) {
    Sdk_MiDaS::java_push(text, "", delaySeconds, flag, 1);
}

void NotificationManager::cancelNotification(int /*id*/) { Sdk_MiDaS::java_removePush(1); }
