#pragma once
// A one-line text input. Touch enabled from the start: a click attaches it to the input
// method (the keyboard), a touch that begins elsewhere while it is attached detaches it,
// whoever takes that touch (it watches through an observe-only listener while attached).
// The input method, or a test, types with insertText() and deleteBackward(); a newline
// ends the editing (the field detaches). Events go to the event listener: AttachWithIME,
// DetachWithIME (editing ended), InsertText, DeleteBackward.
//
// Texts are UTF-8 and lengths count code points. A maximum length above 0 cuts what is
// typed or set to that many code points; bytes that are not well-formed UTF-8 are dropped
// with a log line. Its size follows the displayed text (placeholder when empty) unless set.

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace eng::ui {

class TextField : public Widget {
public:
    enum class EventType { AttachWithIME, DetachWithIME, InsertText, DeleteBackward };
    using EventCallback = std::function<void(Ref*, EventType)>;

    TextField();
    static TextField* create() { return eng::create<TextField>(); }
    static TextField* create(const std::string& placeholder, const std::string& font, float size);
    bool init() override;
    bool init(const std::string& placeholder, const std::string& font, float size);

    void setPlaceHolder(const std::string& placeholder);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    size_t getStringLength() const;
    // What the field shows: the placeholder when empty, one '*' per code point in
    // password style, else the text.
    std::string getDisplayedText() const;

    // 0 or less: no limit (the default).
    void setMaxLength(int codePoints);
    int getMaxLength() const { return maxLength_; }
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return password_; }

    void setFontName(const std::string& font) { font_ = font; }
    const std::string& getFontName() const { return font_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }

    // Replaces the previous listener.
    void addEventListener(EventCallback callback) { onEvent_ = std::move(callback); }
    bool attachWithIME();
    void detachWithIME();
    bool isAttachedWithIME() const { return attached_; }
    // Typing, as the input method delivers it; ignored (logged) while not attached.
    void insertText(const std::string& typed);
    void deleteBackward();

    const char* kindName() const override { return "TextField"; }

protected:
    ~TextField() override;
    void onClicked() override;
    void adaptSize() override;
    void describeExtra(std::string& line) const override;

private:
    std::string fit(const std::string& text, size_t room) const;
    void emit(EventType type);

    std::string placeholder_;
    std::string text_;
    int maxLength_ = 0;
    bool password_ = false;
    std::string font_;
    float fontSize_ = 20;
    Color4B textColor_;
    bool attached_ = false;
    EventCallback onEvent_;
    RefPtr<TouchListener> watcher_;  // registered while attached
};

}  // namespace eng::ui
