/*
 * Builds a node tree, or a timeline, from a JSON screen file; both read the document through one
 * shared cache. For a tree, a Builder creates each node from its kind, applies its members, then
 * its size, then its children. A File node leads back to buildFile(), and a stack of open file
 * names ends loops and names the file in log lines. A bad member or child is logged and skipped
 * while the rest is still built.
 */
#include "engine/ui/ScreenLoader.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/io/JsonText.h"
#include "engine/io/KeptFiles.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/TextField.h"

namespace eng::ui {
namespace {

using Json = rapidjson::Value;

// Deeper trees are cut off: a hostile file must not exhaust the stack.
constexpr int kMaxDepth = 64;

// What applying a member came to: applied (null), not a member of the node's kind, or
// the description of the value it needs.
const char* const kApplied = nullptr;
// Compared by address, not by text, so a helper has to return this very constant to mean an
// unknown member.
const char* const kUnknown = "unknown";

// ---- values ----

bool readFloat(const Json& v, float& out) {
    if (!v.IsNumber()) return false;
    out = static_cast<float>(v.GetDouble());
    // A value too large for a float, such as 1e300, ends up infinite and is refused. By then out
    // is already written, so callers may use it only when the result is true.
    return std::isfinite(out);
}

bool readInt(const Json& v, int& out) {
    // False for 2.0 and for numbers outside the range of int, so a tag or a z must be written as a
    // plain integer.
    if (!v.IsInt()) return false;
    out = v.GetInt();
    return true;
}

bool readBool(const Json& v, bool& out) {
    if (!v.IsBool()) return false;
    out = v.GetBool();
    return true;
}

bool readString(const Json& v, std::string& out) {
    if (!v.IsString()) return false;
    // The length goes along so that a text with a zero character inside is kept whole.
    out.assign(v.GetString(), v.GetStringLength());
    return true;
}

bool readPair(const Json& v, float& a, float& b) {
    // The type and size are checked first, because indexing past the end of a rapidjson array is
    // an assertion failure.
    return v.IsArray() && v.Size() == 2 && readFloat(v[0], a) && readFloat(v[1], b);
}

bool readVec2(const Json& v, Vec2& out) { return readPair(v, out.x, out.y); }

bool readSize(const Json& v, Size& out) {
    return readPair(v, out.width, out.height) && out.width >= 0 && out.height >= 0;
}

bool readByte(const Json& v, uint8_t& out) {
    int n = 0;
    // Checked as an int before the cast, which would otherwise turn 256 into 0.
    if (!readInt(v, n) || n < 0 || n > 255) return false;
    out = static_cast<uint8_t>(n);
    return true;
}

bool readColor3(const Json& v, Color3B& out) {
    return v.IsArray() && v.Size() == 3 && readByte(v[0], out.r) && readByte(v[1], out.g) && readByte(v[2], out.b);
}

bool readColor4(const Json& v, Color4B& out) {
    if (!v.IsArray() || (v.Size() != 3 && v.Size() != 4)) return false;
    // Three numbers mean opaque: [255, 0, 0] gets alpha 255, while [255, 0, 0, 128] gets 128.
    out.a = 255;
    return readByte(v[0], out.r) && readByte(v[1], out.g) && readByte(v[2], out.b) &&
           (v.Size() == 3 || readByte(v[3], out.a));
}

// A member missing from the file keeps its default here; the button, text and text field branches
// of applyOwn() take an empty name or a size of 0 as not given.
struct Font {
    std::string file;
    float size = 0;
};

bool readFont(const Json& v, Font& out) {
    if (!v.IsObject()) return false;
    for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m) {
        const std::string_view key(m->name.GetString(), m->name.GetStringLength());
        if (key == "file" && readString(m->value, out.file)) continue;
        if (key == "size" && readFloat(m->value, out.size) && out.size > 0) continue;
        // Reached by an unknown key as well as by a bad value, so one wrong member refuses the
        // whole font.
        return false;
    }
    return true;
}

// One of several words.
template <class E, size_t N>
bool readWord(const Json& v, const std::pair<std::string_view, E> (&words)[N], E& out) {
    // Words have to match exactly, case included, and out changes only on a match.
    if (!v.IsString()) return false;
    const std::string_view word(v.GetString(), v.GetStringLength());
    for (const auto& [name, value] : words) {
        if (name == word) {
            out = value;
            return true;
        }
    }
    return false;
}

// The direction and alignment hints in applyOwn() spell these words out again, so a word added to
// one of those tables belongs in its hint too.
const std::pair<std::string_view, ScrollView::Direction> kDirections[] = {
    {"none", ScrollView::Direction::None},
    {"vertical", ScrollView::Direction::Vertical},
    {"horizontal", ScrollView::Direction::Horizontal},
    {"both", ScrollView::Direction::Both}};
const std::pair<std::string_view, ListView::Gravity> kGravities[] = {
    {"left", ListView::Gravity::Left},       {"right", ListView::Gravity::Right},
    {"centerHorizontal", ListView::Gravity::CenterHorizontal},
    {"top", ListView::Gravity::Top},         {"bottom", ListView::Gravity::Bottom},
    {"centerVertical", ListView::Gravity::CenterVertical}};
const std::pair<std::string_view, LoadingBar::Direction> kBarDirections[] = {{"left", LoadingBar::Direction::Left},
                                                                             {"right", LoadingBar::Direction::Right}};
const std::pair<std::string_view, Text::HAlignment> kAlignments[] = {
    {"left", Text::HAlignment::Left}, {"center", Text::HAlignment::Center}, {"right", Text::HAlignment::Right}};

// ---- members ----

const char* applyCommon(Node* node, std::string_view key, const Json& v) {
    // Scratch values for the readers. Each line below reads into one of them; on success the comma
    // operator applies the value and yields kApplied, otherwise the line yields the text that
    // badMember() prints after "it must be".
    std::string s;
    int n = 0;
    float f = 0;
    bool b = false;
    Vec2 p;
    Color3B c;
    uint8_t byte = 0;
    if (key == "name") return readString(v, s) ? (node->setName(s), kApplied) : "a text";
    if (key == "tag") return readInt(v, n) ? (node->setTag(n), kApplied) : "an integer";
    if (key == "z") return readInt(v, n) ? (node->setLocalZOrder(n), kApplied) : "an integer";
    if (key == "position") return readVec2(v, p) ? (node->setPosition(p), kApplied) : "[x, y]";
    if (key == "anchor") return readVec2(v, p) ? (node->setAnchorPoint(p), kApplied) : "[x, y]";
    if (key == "visible") return readBool(v, b) ? (node->setVisible(b), kApplied) : "true or false";
    if (key == "rotation") return readFloat(v, f) ? (node->setRotation(f), kApplied) : "a number";
    if (key == "opacity") return readByte(v, byte) ? (node->setOpacity(byte), kApplied) : "an integer 0-255";
    if (key == "color") return readColor3(v, c) ? (node->setColor(c), kApplied) : "[r, g, b] of 0-255";
    if (key == "scale") {
        // One number scales both axes alike; an array fails this read and is tried as separate x
        // and y factors.
        if (readFloat(v, f)) return node->setScale(f), kApplied;
        return readVec2(v, p) ? (node->setScale(p.x, p.y), kApplied) : "a number or [x, y]";
    }
    return kUnknown;
}

const char* applyWidget(Widget* widget, std::string_view key, const Json& v) {
    // Asked only after applyCommon() has turned the key down, so a key known to both would be
    // taken there.
    bool b = false;
    if (key == "touchEnabled") return readBool(v, b) ? (widget->setTouchEnabled(b), kApplied) : "true or false";
    if (key == "enabled") return readBool(v, b) ? (widget->setEnabled(b), kApplied) : "true or false";
    if (key == "bright") return readBool(v, b) ? (widget->setBright(b), kApplied) : "true or false";
    return kUnknown;
}

const char* applyOwn(Node* node, std::string_view key, const Json& v) {
    std::string s;
    int n = 0;
    float f = 0;
    bool b = false;
    Size size;
    Color3B c;
    Color4B c4;
    uint8_t byte = 0;
    Font font;
    // At most one branch of this chain runs. A key it does not take goes on to the separate checks
    // below and ends as kUnknown if they do not take it either.
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        if (key == "picture") return readString(v, s) ? (sprite->setPicture(s), kApplied) : "a text";
    } else if (auto* button = dynamic_cast<Button*>(node)) {
        if (key == "normal") return readString(v, s) ? (button->loadTextureNormal(s), kApplied) : "a text";
        if (key == "pressed") return readString(v, s) ? (button->loadTexturePressed(s), kApplied) : "a text";
        if (key == "disabled") return readString(v, s) ? (button->loadTextureDisabled(s), kApplied) : "a text";
        if (key == "text") return readString(v, s) ? (button->setTitleText(s), kApplied) : "a text";
        if (key == "textColor") return readColor3(v, c) ? (button->setTitleColor(c), kApplied) : "[r, g, b] of 0-255";
        if (key == "zoomOnPress") {
            return readBool(v, b) ? (button->setPressedActionEnabled(b), kApplied) : "true or false";
        }
        if (key == "font") {
            if (!readFont(v, font)) return "{\"file\": text, \"size\": number above 0}";
            // Name and size are set separately, so a font that gives only one of them leaves the
            // other as it was.
            if (!font.file.empty()) button->setTitleFontName(font.file);
            if (font.size > 0) button->setTitleFontSize(font.size);
            return kApplied;
        }
    } else if (auto* image = dynamic_cast<ImageView*>(node)) {
        if (key == "picture") return readString(v, s) ? (image->loadTexture(s), kApplied) : "a text";
    } else if (auto* text = dynamic_cast<Text*>(node)) {
        if (key == "text") return readString(v, s) ? (text->setString(s), kApplied) : "a text";
        if (key == "textColor") return readColor4(v, c4) ? (text->setTextColor(c4), kApplied) : "[r, g, b(, a)]";
        if (key == "align") {
            Text::HAlignment alignment{};
            return readWord(v, kAlignments, alignment) ? (text->setTextHorizontalAlignment(alignment), kApplied)
                                                       : "\"left\", \"center\" or \"right\"";
        }
        if (key == "font") {
            if (!readFont(v, font)) return "{\"file\": text, \"size\": number above 0}";
            if (!font.file.empty()) text->setFontName(font.file);
            if (font.size > 0) text->setFontSize(font.size);
            return kApplied;
        }
    } else if (auto* bitmapText = dynamic_cast<TextBMFont*>(node)) {
        if (key == "text") return readString(v, s) ? (bitmapText->setString(s), kApplied) : "a text";
        if (key == "font") {
            if (!readFont(v, font)) return "{\"file\": text}";
            bitmapText->setFntFile(font.file);
            return kApplied;
        }
    } else if (auto* bar = dynamic_cast<LoadingBar*>(node)) {
        if (key == "picture") return readString(v, s) ? (bar->loadTexture(s), kApplied) : "a text";
        if (key == "percent") return readFloat(v, f) ? (bar->setPercent(f), kApplied) : "a number";
        if (key == "direction") {
            LoadingBar::Direction direction{};
            return readWord(v, kBarDirections, direction) ? (bar->setDirection(direction), kApplied)
                                                          : "\"left\" or \"right\"";
        }
    } else if (auto* field = dynamic_cast<TextField*>(node)) {
        if (key == "text") return readString(v, s) ? (field->setString(s), kApplied) : "a text";
        if (key == "placeholder") return readString(v, s) ? (field->setPlaceHolder(s), kApplied) : "a text";
        if (key == "maxLength") return readInt(v, n) ? (field->setMaxLength(n), kApplied) : "an integer";
        if (key == "password") return readBool(v, b) ? (field->setPasswordEnabled(b), kApplied) : "true or false";
        if (key == "textColor") return readColor4(v, c4) ? (field->setTextColor(c4), kApplied) : "[r, g, b(, a)]";
        if (key == "font") {
            if (!readFont(v, font)) return "{\"file\": text, \"size\": number above 0}";
            if (!font.file.empty()) field->setFontName(font.file);
            if (font.size > 0) field->setFontSize(font.size);
            return kApplied;
        }
    } else if (auto* box = dynamic_cast<CheckBox*>(node)) {
        if (key == "background") {
            // loadTextures() takes both pictures at once, so the current cross is handed back in;
            // background and cross may then come in either order in the file.
            return readString(v, s) ? (box->loadTextures(s, box->getCrossPicture()), kApplied) : "a text";
        }
        if (key == "cross") {
            return readString(v, s) ? (box->loadTextures(box->getBackgroundPicture(), s), kApplied) : "a text";
        }
        if (key == "selected") return readBool(v, b) ? (box->setSelected(b), kApplied) : "true or false";
    }
    // These are separate checks, not a chain, because a list view is a scroll view too: gravity is
    // taken here, while direction falls through to the scroll view below.
    if (auto* list = dynamic_cast<ListView*>(node)) {
        if (key == "gravity") {
            ListView::Gravity gravity{};
            return readWord(v, kGravities, gravity) ? (list->setGravity(gravity), kApplied) : "a gravity word";
        }
        if (key == "itemMargin") return readFloat(v, f) ? (list->setItemsMargin(f), kApplied) : "a number";
    }
    if (auto* scroll = dynamic_cast<ScrollView*>(node)) {
        if (key == "direction") {
            ScrollView::Direction direction{};
            // setDirection() is virtual, so on a list view this also lays the items out again.
            return readWord(v, kDirections, direction) ? (scroll->setDirection(direction), kApplied)
                                                       : "\"none\", \"vertical\", \"horizontal\" or \"both\"";
        }
        if (key == "innerSize") return readSize(v, size) ? (scroll->setInnerContainerSize(size), kApplied) : "[w, h]";
        if (key == "bounce") return readBool(v, b) ? (scroll->setBounceEnabled(b), kApplied) : "true or false";
    }
    // Tested on its own, so a node that matched an earlier check still gets here if it is a Layout
    // as well.
    if (auto* panel = dynamic_cast<Layout*>(node)) {
        if (key == "backgroundColor") {
            return readColor3(v, c) ? (panel->setBackGroundColor(c), kApplied) : "[r, g, b] of 0-255";
        }
        if (key == "backgroundOpacity") {
            return readByte(v, byte) ? (panel->setBackGroundColorOpacity(byte), kApplied) : "an integer 0-255";
        }
    }
    return kUnknown;
}

// Sizes come after the content, which may set a natural size of its own.
void applySize(Node* node, const Size& size) {
    // While adapting is on, a widget such as ImageView takes its picture's size at the next load
    // and would lose the one set here.
    if (auto* widget = dynamic_cast<Widget*>(node)) widget->setIgnoreContentAdaptWithSize(false);
    node->setContentSize(size);
}

// Gives a new node with its defaults, or null for a word it does not know. Panel and Layout mean
// the same; File is not among the words because buildNode() handles it before coming here.
Node* createOfKind(std::string_view kind) {
    if (kind == "Node") return Node::create();
    if (kind == "Sprite") return Sprite::create();
    if (kind == "Panel" || kind == "Layout") return Layout::create();
    if (kind == "Button") return Button::create();
    if (kind == "Image") return ImageView::create();
    if (kind == "Text") return Text::create();
    if (kind == "BitmapText") return TextBMFont::create();
    if (kind == "LoadingBar") return LoadingBar::create();
    if (kind == "ScrollView") return ScrollView::create();
    if (kind == "ListView") return ListView::create();
    if (kind == "TextField") return TextField::create();
    if (kind == "CheckBox") return CheckBox::create();
    return nullptr;
}

// ---- files ----

bool readAnimation(const Json& v, int frames, Timeline::Animation& out) {
    if (!v.IsObject()) return false;
    for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m) {
        const std::string_view key(m->name.GetString(), m->name.GetStringLength());
        // Starts as false so that an unknown key refuses the animation just as a bad value does.
        bool ok = false;
        if (key == "name") ok = readString(m->value, out.name);
        else if (key == "start") ok = readInt(m->value, out.start);
        else if (key == "end") ok = readInt(m->value, out.end);
        else if (key == "loop") ok = readBool(m->value, out.loop);
        if (!ok) return false;
    }
    // Checked after the loop because the members may come in any order. The end may equal the
    // start or the frame count: with 60 frames, 0 to 60 and 30 to 30 pass, while 40 to 30 and 0 to
    // 61 do not.
    return !out.name.empty() && out.start >= 0 && out.start <= out.end && out.end <= frames;
}

// Null, with a log line, when the file is missing, is not JSON or has no object at the top.
// Callers that get a document can therefore use FindMember() on it without checking its type.
std::shared_ptr<const rapidjson::Document> parseScreenFile(const std::string& fileName) {
    const std::optional<std::string> text = FileUtils::instance().readText(fileName);
    if (!text) {
        log("screen file not found: %s", fileName.c_str());
        return nullptr;
    }
    auto doc = std::make_shared<rapidjson::Document>();
    std::string error;
    if (!JsonText::parse(*text, *doc, &error)) {
        log("screen file %s: not JSON: %s", fileName.c_str(), error.c_str());
        return nullptr;
    }
    if (!doc->IsObject()) {
        log("screen file %s: not a JSON object", fileName.c_str());
        return nullptr;
    }
    return doc;
}

// Popups such as the score texts are built from the same file many times a battle.
KeptFiles<rapidjson::Document>& keptScreenFiles() {
    // Made on first use and kept until the program ends, so the documents outlast the Builder that
    // asked for them.
    static KeptFiles<rapidjson::Document> files;
    return files;
}

std::shared_ptr<const rapidjson::Document> readScreenFile(const std::string& fileName) {
    return keptScreenFiles().get(fileName, parseScreenFile);
}

// Builds the tree of one createNode() call by recursion: buildFile() starts at a root, buildNode()
// makes a node and hands its children to addChildren(), which calls buildNode() one level deeper,
// and buildNested() goes back to buildFile(). The where argument is the path printed in log lines,
// such as root/panel/#2.
class Builder {
public:
    Node* buildFile(const std::string& fileName);

private:
    Node* buildNode(const Json& v, const std::string& where, int depth);
    Node* buildNested(const Json& v, const std::string& where);
    void addChildren(Node* node, const Json& children, const std::string& where, int depth);
    void warn(const std::string& where, const char* what) const {
        // Needs an open file, since back() of an empty vector is undefined; buildFile() pushes the
        // name before it builds and pops it at the end.
        log("screen file %s: %s: %s", open_.back().c_str(), where.c_str(), what);
    }
    void badMember(const std::string& where, std::string_view key, const char* expected) const {
        if (expected == kUnknown) {
            // A string_view need not end in a zero, so the length is passed along for %.*s.
            log("screen file %s: %s: unknown member \"%.*s\" skipped", open_.back().c_str(), where.c_str(),
                static_cast<int>(key.size()), key.data());
        } else {
            log("screen file %s: %s: member \"%.*s\" skipped, it must be %s", open_.back().c_str(), where.c_str(),
                static_cast<int>(key.size()), key.data(), expected);
        }
    }

    std::vector<std::string> open_;  // the files being built, outermost first
};

Node* Builder::buildFile(const std::string& fileName) {
    // Only files still open count, so a file may be nested twice side by side but not inside
    // itself. If a nests b and b nests a, the third call finds a open and gives null.
    if (std::find(open_.begin(), open_.end(), fileName) != open_.end()) {
        log("screen file %s nests itself; not built again", fileName.c_str());
        return nullptr;
    }
    // Holding the shared pointer keeps the document alive while nodes are read from it, even if
    // reset() empties the cache meanwhile.
    std::shared_ptr<const rapidjson::Document> doc = readScreenFile(fileName);
    if (!doc) return nullptr;
    // Pushed only once the file has been read, so the early return above has nothing to pop.
    open_.push_back(fileName);
    Node* root = nullptr;
    for (auto m = doc->MemberBegin(); m != doc->MemberEnd(); ++m) {
        const std::string_view key(m->name.GetString(), m->name.GetStringLength());
        // The timeline is a known member that createTimeline() reads, so it is passed over here
        // without a log line.
        if (key != "root" && key != "timeline") badMember("file", key, kUnknown);
    }
    auto found = doc->FindMember("root");
    if (found == doc->MemberEnd() || !found->value.IsObject()) {
        log("screen file %s: no root node", fileName.c_str());
    } else {
        // Depth counts the levels within one file and starts again at 0 in a nested one; between
        // files, the check of open_ ends a loop.
        root = buildNode(found->value, "root", 0);
        if (!root) log("screen file %s: the root node could not be built", fileName.c_str());
    }
    open_.pop_back();
    return root;
}

Node* Builder::buildNode(const Json& v, const std::string& where, int depth) {
    if (!v.IsObject()) {
        warn(where, "a node must be an object; skipped");
        return nullptr;
    }
    // The root has depth 0, so with a limit of 64 a file can have 65 levels; a node on the 66th is
    // dropped with everything below it.
    if (depth > kMaxDepth) {
        warn(where, "nodes nested too deep; skipped");
        return nullptr;
    }
    std::string kind = "Node";
    // A missing kind leaves the default "Node"; only a kind that is present but not a text refuses
    // the node.
    if (auto k = v.FindMember("kind"); k != v.MemberEnd() && !readString(k->value, kind)) {
        warn(where, "\"kind\" must be a text; node skipped");
        return nullptr;
    }
    // A File node gets its kind, size and children from the nested file, so it skips the steps
    // below.
    if (kind == "File") return buildNested(v, where);
    Node* node = createOfKind(kind);
    if (!node) {
        log("screen file %s: %s: unknown kind \"%s\"; node skipped", open_.back().c_str(), where.c_str(), kind.c_str());
        return nullptr;
    }
    auto* widget = dynamic_cast<Widget*>(node);
    // The loop only notes where size and children are, and they are used after it. Their place in
    // the file then does not matter, and children join a node whose other members are already set.
    const Json* size = nullptr;
    const Json* children = nullptr;
    for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m) {
        const std::string_view key(m->name.GetString(), m->name.GetStringLength());
        if (key == "kind") continue;
        if (key == "size") {
            size = &m->value;
            continue;
        }
        if (key == "children") {
            children = &m->value;
            continue;
        }
        const char* outcome = applyCommon(node, key, m->value);
        // Only kUnknown moves on to the next helper. A bad value stops at the helper that knows
        // the key, so the hint logged is the one for that member.
        if (outcome == kUnknown && widget) outcome = applyWidget(widget, key, m->value);
        if (outcome == kUnknown) outcome = applyOwn(node, key, m->value);
        if (outcome != kApplied) badMember(where, key, outcome);
    }
    if (size) {
        Size s;
        if (readSize(*size, s)) applySize(node, s);
        else badMember(where, "size", "[w, h] of numbers 0 or above");
    }
    // Comes after the size, so that a list view lays out its items against its final view.
    if (children) addChildren(node, *children, where, depth);
    return node;
}

void Builder::addChildren(Node* node, const Json& children, const std::string& where, int depth) {
    if (!children.IsArray()) {
        badMember(where, "children", "an array of nodes");
        return;
    }
    // Children of a list view go in through pushBackCustomItem(), which records them as items to
    // lay out and takes widgets only.
    auto* list = dynamic_cast<ListView*>(node);
    for (rapidjson::SizeType i = 0; i < children.Size(); ++i) {
        const Json& entry = children[i];
        // Used for log lines only: the child's name if it has one, otherwise its index, so an
        // unnamed third child of the root appears as root/#2.
        std::string label = formatText("#%u", static_cast<unsigned>(i));
        if (entry.IsObject()) {
            if (auto n = entry.FindMember("name"); n != entry.MemberEnd() && n->value.IsString()) {
                label = n->value.GetString();
            }
        }
        Node* child = buildNode(entry, where + "/" + label, depth + 1);
        // buildNode() has already logged why; the remaining siblings are still built.
        if (!child) continue;
        if (!list) {
            node->addChild(child);
        } else if (auto* item = dynamic_cast<Widget*>(child)) {
            list->pushBackCustomItem(item);
        } else {
            warn(where + "/" + label, "a list view item must be a widget; skipped");
        }
    }
}

// Gives the root of the nested file, or an empty node when that cannot be built, so that the
// members given here still have a node to act on and the parent still gets a child.
Node* Builder::buildNested(const Json& v, const std::string& where) {
    std::string fileName;
    auto file = v.FindMember("file");
    Node* node = nullptr;
    if (file == v.MemberEnd() || !readString(file->value, fileName)) {
        warn(where, "a File node needs \"file\": a text; an empty node stands in");
    } else {
        node = buildFile(fileName);
        if (!node) {
            // buildFile() has taken its own name off the stack by now, so open_.back() is again
            // the outer file that holds this node.
            log("screen file %s: %s: nested file %s not built; an empty node stands in", open_.back().c_str(),
                where.c_str(), fileName.c_str());
        }
    }
    if (!node) node = Node::create();
    for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m) {
        const std::string_view key(m->name.GetString(), m->name.GetStringLength());
        if (key == "kind" || key == "file") continue;
        // Applied after the nested file is built, so these values win: a root placed at [0, 0]
        // there and given [100, 50] here ends at [100, 50]. Members that applyCommon() does not
        // know, size and children among them, are logged and skipped.
        const char* outcome = applyCommon(node, key, m->value);
        if (outcome != kApplied) badMember(where, key, outcome);
    }
    return node;
}

}  // namespace

Node* ScreenLoader::createNode(const std::string& fileName) {
    Builder builder;
    return builder.buildFile(fileName);
}

void ScreenLoader::reset() { keptScreenFiles().clear(); }

// Null means that the file could not be read or its timeline has no valid frame count; a file
// without a timeline gives one of 0 frames instead.
Timeline* ScreenLoader::createTimeline(const std::string& fileName) {
    std::shared_ptr<const rapidjson::Document> doc = readScreenFile(fileName);
    if (!doc) return nullptr;
    auto found = doc->FindMember("timeline");
    if (found == doc->MemberEnd()) {
        log("screen file %s has no timeline; an empty one stands in", fileName.c_str());
        return Timeline::create(0);
    }
    const Json& timeline = found->value;
    int frames = 0;
    // The order matters: HasMember() needs an object, and looking up a missing member with [] is
    // an assertion failure in rapidjson. The && stops at the first check that fails.
    const bool counted = timeline.IsObject() && timeline.HasMember("frames") &&
                         readInt(timeline["frames"], frames) && frames >= 0;
    if (!counted) {
        log("screen file %s: the timeline needs \"frames\": an integer 0 or above", fileName.c_str());
        return nullptr;
    }
    std::vector<Timeline::Animation> animations;
    // The frame count was read before this loop because readAnimation() checks each end against
    // it, wherever "frames" stands in the file.
    for (auto m = timeline.MemberBegin(); m != timeline.MemberEnd(); ++m) {
        const std::string_view key(m->name.GetString(), m->name.GetStringLength());
        if (key == "frames") continue;
        if (key != "animations" || !m->value.IsArray()) {
            log("screen file %s: timeline member \"%.*s\" skipped", fileName.c_str(), static_cast<int>(key.size()),
                key.data());
            continue;
        }
        for (const Json& entry : m->value.GetArray()) {
            // New for each entry, so values read from a refused animation do not carry over into
            // the next one.
            Timeline::Animation animation;
            if (!readAnimation(entry, frames, animation)) {
                log("screen file %s: a timeline animation needs a name, integer start and end inside 0..%d and "
                    "an optional loop flag; skipped",
                    fileName.c_str(), frames);
                continue;
            }
            animations.push_back(std::move(animation));
        }
    }
    return Timeline::create(frames, std::move(animations));
}

}  // namespace eng::ui
