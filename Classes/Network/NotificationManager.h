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

    NotificationManager(const NotificationManager&) = delete;
    NotificationManager& operator=(const NotificationManager&) = delete;

private:
    NotificationManager() = default;
};
