#include "Network/RequestData.h"

RequestData* RequestData::getInstance() {
    static RequestData instance;
    return &instance;
}
