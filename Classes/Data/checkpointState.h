#pragma once
// One level's progress.

struct checkpointState {
    int level = 0;
    int state = 0;  // 1 locked, 2 open, 3 cleared, 4 cleared with three stars
    int starNum = 0;
    int score = 0;
    int step = 0;  // the level's moves
    int time = 0;
    bool isfirst = false;  // the level's story dialogue was shown
};
