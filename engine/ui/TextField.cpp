/*
 * Runs a text input as a small state machine around the attached flag. A click attaches, which
 * registers a watching touch listener; a touch elsewhere, a newline or a direct call detaches and
 * removes it. Typed and set text both pass through fit(), which cleans and cuts it before it is
 * stored. Each change of what is shown re-measures the field, and typing does so before its event
 * goes out.
 */
#include "engine/ui/TextField.h"

#include <utility>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"
#include "engine/ui/Utf8.h"

namespace eng::ui {

TextField* TextField::create(const std::string& placeholder, const std::string& font, float size) {
    return eng::create<TextField>(placeholder, font, size);
}

// Out of line: the handle needs the complete listener type.
TextField::TextField() = default;
TextField::~TextField() = default;

bool TextField::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    adaptSize();
    return true;
}

bool TextField::init(const std::string& placeholder, const std::string& font, float size) {
    if (!init()) return false;
    font_ = font;
    fontSize_ = size;
    setPlaceHolder(placeholder);
    return true;
}

void TextField::setPlaceHolder(const std::string& placeholder) {
    placeholder_ = placeholder;
    adaptSize();
}

// Cleans first and cuts second, so dropped bytes use up none of the room and the cut falls between
// whole code points.
std::string TextField::fit(const std::string& text, size_t room) const {
    bool dropped = false;
    std::string clean = utf8Sanitize(text, &dropped);
    if (dropped) log("TextField \"%s\": bytes that are not UTF-8 dropped", getName().c_str());
    return utf8Prefix(clean, room);
}

void TextField::setString(const std::string& text) {
    text_ = fit(text, maxLength_ > 0 ? static_cast<size_t>(maxLength_) : std::string::npos);
    adaptSize();
}

size_t TextField::getStringLength() const { return utf8Length(text_); }

std::string TextField::getDisplayedText() const {
    if (text_.empty()) return placeholder_;
    // Stars are counted per code point, so a two-byte letter shows as one.
    if (password_) return std::string(utf8Length(text_), '*');
    return text_;
}

void TextField::setMaxLength(int codePoints) {
    maxLength_ = codePoints;
    // Setting the current text again runs it through the cut; a text already within the limit is
    // left alone.
    if (maxLength_ > 0 && utf8Length(text_) > static_cast<size_t>(maxLength_)) setString(text_);
}

void TextField::setPasswordEnabled(bool enabled) {
    password_ = enabled;
    adaptSize();
}

void TextField::setFontSize(float size) {
    fontSize_ = size;
    adaptSize();
}

bool TextField::attachWithIME() {
    // Attaching twice is harmless: the listener is registered again only if it was lost, and the
    // event goes out only on the change from detached.
    const bool wasAttached = std::exchange(attached_, true);
    if (!watcher_) {
        watcher_ = TouchListener::create();
        watcher_->setObserveOnly(true);
        watcher_->onTouchBegan = [this](Touch* touch, Event*) {
            if (!hitTest(touch->getLocation())) detachWithIME();
            // Claims no touch; it only looks at where each one begins.
            return false;
        };
    }
    // A director reset forgets every listener; an attached field that outlives it watches again.
    if (!watcher_->isRegistered()) Director::instance().getEventDispatcher().addListener(watcher_.get(), this);
    if (!wasAttached) emit(EventType::AttachWithIME);
    return true;
}

void TextField::detachWithIME() {
    if (!attached_) return;
    // Cleared before the event, so a callback that detaches again returns at the check above and
    // no second event follows.
    attached_ = false;
    Director::instance().getEventDispatcher().removeListener(watcher_.get());
    emit(EventType::DetachWithIME);
}

void TextField::insertText(const std::string& typed) {
    if (!attached_) {
        log("TextField \"%s\": typing while not attached to the keyboard ignored", getName().c_str());
        return;
    }
    const size_t newline = typed.find('\n');
    // Without a newline, find() gives npos and the whole text is taken. With one, "ab\ncd" types
    // "ab" and drops the rest.
    const std::string line = typed.substr(0, newline);
    const size_t used = utf8Length(text_);
    size_t room = std::string::npos;
    // With a limit of 10 and 8 code points used, 2 more fit. A full field gets 0, since the
    // unsigned subtraction must not go below zero.
    if (maxLength_ > 0) room = used >= static_cast<size_t>(maxLength_) ? 0 : static_cast<size_t>(maxLength_) - used;
    const std::string accepted = fit(line, room);
    if (!accepted.empty()) {
        text_ += accepted;
        adaptSize();
        emit(EventType::InsertText);
    }
    // Comes after the insertion, so listeners hear of the last text before the end of editing.
    if (newline != std::string::npos) detachWithIME();
}

void TextField::deleteBackward() {
    if (!attached_ || text_.empty()) return;
    text_ = utf8DropLast(text_);
    adaptSize();
    emit(EventType::DeleteBackward);
}

void TextField::onClicked() {
    // Attaches before the click is reported, so a click listener already finds the field attached.
    attachWithIME();
    Widget::onClicked();
}

void TextField::adaptSize() {
    if (!isIgnoreContentAdaptWithSize()) return;
    setContentSize({static_cast<float>(utf8Length(getDisplayedText())) * fontSize_ * 0.6f, fontSize_});
}

void TextField::emit(EventType type) {
    if (onEvent_) {
        // Calls a copy, because the listener may replace itself while it runs.
        const EventCallback callback = onEvent_;
        callback(this, type);
    }
}

void TextField::describeExtra(std::string& line) const {
    Widget::describeExtra(line);
    line += formatText(" text=\"%s\"", getDisplayedText().c_str());
}

}  // namespace eng::ui
