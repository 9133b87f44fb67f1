#pragma once
// One mail.

#include <string>
#include <vector>

#include "Data/ItemDetail.h"

struct EmailValue {
    bool isNew = false;
    int index = -1;  // position in the combined list, new mails first; sent back as "mail_index"
    std::string sender;
    std::string title;
    std::string content;
    std::string createTime;
    std::string type;
    std::vector<ItemDetail> awards;
};
