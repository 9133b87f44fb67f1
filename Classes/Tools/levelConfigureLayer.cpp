/*
 * Fills a form of text fields and check boxes from the level configuration in UserData and sends
 * whatever the form holds back to the server as one JSON document. Loading the screen sets panel_,
 * wires the two buttons to one handler and fills the form once. The load button sends a request
 * and fills the form again after a fixed delay. Uploading reads the widgets, not shown_, so edits
 * count and nothing is written back to UserData. Widgets are looked up by name under panel_ on
 * each use, and one that is not found is skipped.
 */
#include "Tools/levelConfigureLayer.h"

#include <rapidjson/document.h>

#include "Data/ParseData.h"
#include "Data/UserData.h"
#include "Network/NetworkManager.h"
#include "Network/RequestData.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Find.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemLabel.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/TextField.h"

namespace {

using Json = rapidjson::Value;

constexpr const char* kUploadButton = "btn_KS";
constexpr const char* kLoadButton = "btn_KS_0";
constexpr const char* kLoadField = "TextField_2_15_0_0";
// Entry i pairs with ScoreTable[i], both when filling and when uploading, so the order here is the
// order sent.
constexpr const char* kScoreFields[] = {"TextField_2_0", "TextField_2_2", "TextField_2_3"};
// Each row is {condition, conditionNum}. updateLayer() and upload() share the rows, so a
// reordering changes both directions together.
constexpr const char* kGoalFields[][2] = {
    {"TextField_2_4", "TextField_2_5"},
    {"TextField_2_6", "TextField_2_7"},
    {"TextField_2_8", "TextField_2_9"},
    {"TextField_2_10", "TextField_2_11"},
};
constexpr const char* kPurchaseFields[][2] = {
    {"TextField_2_12", "TextField_2_12_0"},
    {"TextField_2_13", "TextField_2_13_0"},
    {"TextField_2_14", "TextField_2_14_0"},
};
// The index is the piece colour. colourBox() checks its argument against kColourBoxes alone, so
// this table needs that many names.
constexpr const char* kColourBoxNames[] = {"CheckBox_1",   "CheckBox_1_0", "CheckBox_1_1",
                                           "CheckBox_1_2", "CheckBox_1_3", "CheckBox_1_4"};
// Members of "info" taken from one field each, in upload order.
constexpr const char* kPlainMembers[][2] = {
    {"level", "TextField_2"},          {"step", "TextField_2_1"},
    {"recommand", "TextField_2_15"},   {"open", "TextField_2_15_0"},
    {"GoldNum", "TextField_GKJLJB"},   {"DiamondNum", "TextField_GKJLZS"},
    {"ItemId", "TextField_GKJLDJID"},  {"ItemNum", "TextField_GKJLDJ"},
    {"enemyId", "TextField_2_11_0"},
};

}  // namespace

levelConfigureLayer* levelConfigureLayer::create() { return eng::create<levelConfigureLayer>(); }

levelConfigureLayer::~levelConfigureLayer() = default;

// A screen file that cannot be loaded does not fail init(); the layer then exists without content.
bool levelConfigureLayer::init() {
    if (!eng::Layer::init()) return false;
    initCSb();
    return true;
}

void levelConfigureLayer::initCSb() {
    eng::Node* screen = eng::ui::ScreenLoader::createNode(kScreenFile);
    if (!screen) {
        eng::log("level parameters: %s could not be loaded", kScreenFile);
        return;
    }
    // panel_ points into the screen's tree and is not owned here; it is usable while that screen
    // stays attached to this layer.
    panel_ = eng::ui::find<eng::Node>(screen, "Panel_1");
    addChild(screen);
    if (!panel_) eng::log("level parameters: %s has no Panel_1", kScreenFile);
    for (const char* name : {kUploadButton, kLoadButton}) {
        if (auto* button = eng::ui::find<eng::ui::Button>(panel_, name)) {
            button->addClickEventListener([this](eng::Ref* sender) { lclClickBack(sender); });
        }
    }
    // Needs panel_, so it comes after the lookup. With no configuration in hand the form keeps the
    // texts of the screen file.
    updateLayer();
    eng::MenuItemLabel* close = eng::MenuItemLabel::create(eng::Label::createWithSystemFont("Close", "Arial", 32),
                                                           [this](eng::Ref*) { CloseCurrentlayer(); });
    close->setPosition(0, 0);
    // The item sits at the menu's origin, so the menu's position alone places it.
    eng::Menu* menu = eng::Menu::create({close});
    menu->setPosition(700, 900);
    screen->addChild(menu);
}

// An absent field and an empty one both read as "", and upload() sends them alike.
std::string levelConfigureLayer::fieldText(const std::string& name) const {
    const auto* field = eng::ui::find<eng::ui::TextField>(panel_, name);
    return field ? field->getString() : "";
}

void levelConfigureLayer::setField(const std::string& name, const std::string& text) const {
    if (auto* field = eng::ui::find<eng::ui::TextField>(panel_, name)) field->setString(text);
}

eng::ui::CheckBox* levelConfigureLayer::colourBox(int colour) const {
    if (colour < 0 || colour >= kColourBoxes) return nullptr;
    return eng::ui::find<eng::ui::CheckBox>(panel_, kColourBoxNames[colour]);
}

// Codes are compared as text, so "3" matches "3" but not "03". Before the first fill the answer is
// false.
bool levelConfigureLayer::isCheck(const std::string& text) const {
    if (!shown_) return false;
    for (const std::string& code : shown_->TypeTable) {
        if (code == text) return true;
    }
    return false;
}

void levelConfigureLayer::updateLayer() {
    const levelConfigureItemPtr config = UserData::getInstance()->curLevelConfig;
    if (!config) return;
    // Set before the check boxes are handled, because isCheck() reads shown_.
    shown_ = config;
    setField("TextField_2_11_0", config->enemyId);
    setField("TextField_2", config->level);
    setField("TextField_2_1", config->step);
    // Stops at the shorter of fields and entries: with 2 scores the third field keeps its text,
    // and a fourth score would have no field. The goal and purchase loops follow the same rule.
    for (size_t i = 0; i < std::size(kScoreFields) && i < config->ScoreTable.size(); ++i) {
        setField(kScoreFields[i], eng::formatText("%d", config->ScoreTable[i]));
    }
    for (size_t i = 0; i < std::size(kGoalFields) && i < config->ConditionTable.size(); ++i) {
        setField(kGoalFields[i][0], config->ConditionTable[i].condition);
        setField(kGoalFields[i][1], config->ConditionTable[i].conditionNum);
    }
    for (size_t i = 0; i < std::size(kPurchaseFields) && i < config->PurchaseTable.size(); ++i) {
        setField(kPurchaseFields[i][0], config->PurchaseTable[i].purchase);
        // An empty cost leaves the text already in the cost field.
        if (!config->PurchaseTable[i].purchaseCost.empty()) {
            setField(kPurchaseFields[i][1], config->PurchaseTable[i].purchaseCost);
        }
    }
    setField("TextField_GKJLJB", config->goldNum);
    setField("TextField_GKJLZS", config->diamondNum);
    setField("TextField_2_15", config->recommand);
    setField("TextField_2_15_0", config->open);
    // Each box is set either way, so a tick left from an earlier level is cleared.
    for (int colour = 0; colour < kColourBoxes; ++colour) {
        if (eng::ui::CheckBox* box = colourBox(colour)) box->setSelected(isCheck(std::to_string(colour)));
    }
}

void levelConfigureLayer::lclClickBack(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button) return;
    if (button->getName() == kUploadButton) {
        upload();
    } else if (button->getName() == kLoadButton) {
        load(button);
    }
}

// Values go out as the strings typed, numbers included, with no check of their content.
void levelConfigureLayer::upload() {
    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    // fieldText() returns a temporary, so the text is copied into the document's allocator, which
    // must outlive the values.
    const auto text = [&](const char* field) { return Json(fieldText(field), allocator); };
    Json info(rapidjson::kObjectType);
    // StringRef keeps only the pointer; the member names are literals and so outlive the document.
    for (const auto& [member, field] : kPlainMembers) info.AddMember(rapidjson::StringRef(member), text(field), allocator);
    Json scores(rapidjson::kArrayType);
    for (const char* field : kScoreFields) {
        Json score(rapidjson::kObjectType);
        score.AddMember("score", text(field), allocator);
        // rapidjson moves values on PushBack and AddMember, leaving the source null, so each pass
        // builds a new object.
        scores.PushBack(score, allocator);
    }
    info.AddMember("ScoreTable", scores, allocator);
    // One object of two members per pair of fields.
    const auto pairs = [&](const auto& fields, const char* first, const char* second) {
        Json list(rapidjson::kArrayType);
        for (const auto& [a, b] : fields) {
            Json entry(rapidjson::kObjectType);
            entry.AddMember(rapidjson::StringRef(first), text(a), allocator);
            entry.AddMember(rapidjson::StringRef(second), text(b), allocator);
            list.PushBack(entry, allocator);
        }
        return list;
    };
    info.AddMember("PassTable", pairs(kGoalFields, "pCondition", "pConditionNum"), allocator);
    info.AddMember("PurchaseTable", pairs(kPurchaseFields, "purchas", "purchasCost"), allocator);
    Json colours(rapidjson::kArrayType);
    // Only ticked boxes add an entry: boxes 0 and 3 give [{"Type":"0"},{"Type":"3"}], and no tick
    // gives an empty array.
    for (int colour = 0; colour < kColourBoxes; ++colour) {
        const eng::ui::CheckBox* box = colourBox(colour);
        if (!box || !box->isSelected()) continue;
        Json type(rapidjson::kObjectType);
        type.AddMember("Type", Json(std::to_string(colour), allocator), allocator);
        colours.PushBack(type, allocator);
    }
    info.AddMember("TypeTable", colours, allocator);
    document.AddMember("info", info, allocator);
    // The target level is the same field that fills "level" in info, so changing that field
    // uploads to another level.
    document.AddMember("conquer_id", text("TextField_2"), allocator);

    RequestData* requests = RequestData::getInstance();
    requests->createValueData(document);
    // The reply would otherwise reach the level-tables parser and reset the current board.
    requests->setcurrentIF(IF_levelTermUpload);
    NetworkManager* network = NetworkManager::getInstance();
    network->createRequesData(std::string(ParseData::getInstance()->requestText), true);
    network->RequestUrlAddress(kUploadPath, false);
}

// The refill is timed, not tied to the reply: after kRefillDelay the form shows whatever
// curLevelConfig holds at that moment.
void levelConfigureLayer::load(eng::Node* button) {
    RequestData::getInstance()->send_levelConfigureLayer(fieldText(kLoadField));
    button->runAction(
        eng::Sequence::create({eng::Delay::create(kRefillDelay), eng::Call::create([this] { updateLayer(); })}));
}

// Looks only among the running scene's direct children, so the layer must be added to the scene
// itself with kTag for this to find it.
void levelConfigureLayer::CloseCurrentlayer() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (scene && scene->getChildByTag(kTag)) scene->removeChildByTag(kTag, true);
}
