/*
 * A board cell; its fields stay unset unless initialised.
 */
#pragma once

struct twoInt {
    int row;
    int col;
};
