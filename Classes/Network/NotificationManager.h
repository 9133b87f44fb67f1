#pragma once
// Schedules and cancels, through the host, the local reminder that stamina is full.
// Main thread only.

#include <string>

class NotificationManager {
public:
    static NotificationManager* getNotificationManager();

    // Schedules the reminder delaySeconds ahead; extra is not used.
    void notification(const std::string& text, int delaySeconds, int extra, int flag);
    // Cancels the reminder; there is only one, so the id is not used.
    void cancelNotification(int id);

    static constexpr const char* kStaminaFullText = "<<布拉莫大冒险>> 您的体力已满!";
    // Seconds until stamina is full, a point every 300 seconds; the seconds already earned
    // towards the next point (UserData::loveTick) are not counted.
    static int staminaFullDelay();
    // The level-start and stamina popups' rule: with reminders on, cancel the reminder and
    // schedule it again when stamina is full at least a second from now.
    void renewStaminaReminder();

    NotificationManager(const NotificationManager&) = delete;
    NotificationManager& operator=(const NotificationManager&) = delete;

private:
    NotificationManager() = default;
};
