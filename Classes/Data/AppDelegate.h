#pragma once
// The application object: the host creates it when the library loads and calls it at
// application start and each time the application goes to the background and comes
// back. It holds no state and saves nothing; at start it creates no game singleton.
// Main thread only.

#include <string>
#include <vector>

class AppDelegate {
public:
    static constexpr const char* kViewName = "BuLaMo";
    static constexpr float kDesignWidth = 750;
    static constexpr float kDesignHeight = 1334;

    // The resource search paths, first searched first, relative to the asset root.
    static const std::vector<std::string>& searchPaths();

    // View (made only when the host has none), design resolution, frame rate, search
    // paths, then the loading screen as the first scene.
    bool applicationDidFinishLaunching();
    // Stops the frame loop and pauses the background track.
    void applicationDidEnterBackground();
    // Starts the frame loop again and resumes the background track.
    void applicationWillEnterForeground();

    // The game's singletons outlive scenes: every one back to its start (network, requests,
    // audio, host settings, player state without save hooks, database closed, board
    // registries), for the tests and the fuzz harnesses.
    static void resetGameForTests();
};
