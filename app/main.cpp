// Host program: runs the game headless on the engine's fixed-step loop.
#include <cstdio>

int main() {
    std::puts("bulamo: engine layer not built yet");
    return 0;
}
