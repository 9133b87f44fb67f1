#pragma once
// A check-in configuration's month as the calendar shows it (its InitData values), carried by
// "CheckInConfig" from the configuration reply to the calendar already open.

#include "engine/core/Ref.h"

class CheckInMonth : public eng::Ref {
public:
    static CheckInMonth* create(int month, int signedDays, int remainDays) {
        return eng::create<CheckInMonth>(month, signedDays, remainDays);
    }
    bool init(int monthValue, int signedValue, int remainValue) {
        month = monthValue;
        signedDays = signedValue;
        remainDays = remainValue;
        return true;
    }

    int month = 0;
    int signedDays = 0;
    int remainDays = 0;
};
