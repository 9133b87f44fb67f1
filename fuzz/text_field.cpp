// Typing into a text field, as the keyboard delivers it: the first byte sets the maximum
// length (0 to 31 code points, 0 for none) and the password style, the rest is a list of
// steps: type a chunk of bytes (newline and all), delete backwards, set the text, switch the
// maximum, detach and attach again. After every step the text is well-formed UTF-8 within the
// maximum, and what the field shows is the text, its stars or the placeholder.

#include "FuzzSupport.h"

#include <algorithm>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/ui/TextField.h"

namespace {

// Well-formed UTF-8, checked here on its own terms: no overlong forms, no surrogates,
// nothing past U+10FFFF, no sequence cut short.
bool wellFormed(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        unsigned value = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07u;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) return false;
            value = value << 6 | (next & 0x3Fu);
        }
        const unsigned least = length == 2 ? 0x80u : length == 3 ? 0x800u : 0x10000u;
        if (value < least || value > 0x10FFFFu || (value >= 0xD800u && value <= 0xDFFFu)) return false;
        i += length;
    }
    return true;
}

size_t codePoints(const std::string& text) {
    size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u ? 1 : 0;
    return count;
}

void check(const eng::ui::TextField& field, const char* step) {
    const std::string& text = field.getString();
    if (!wellFormed(text)) fuzz::fail(std::string("the text is not UTF-8 after ") + step);
    const int most = field.getMaxLength();
    if (most > 0 && codePoints(text) > static_cast<size_t>(most)) {
        fuzz::fail(std::string("the text is longer than its maximum after ") + step);
    }
    if (field.getStringLength() != codePoints(text)) fuzz::fail(std::string("the length is miscounted after ") + step);
    const std::string shown = field.getDisplayedText();
    const std::string expected = text.empty()                 ? field.getPlaceHolder()
                                 : field.isPasswordEnabled() ? std::string(codePoints(text), '*')
                                                              : text;
    if (shown != expected) fuzz::fail(std::string("the field shows something else after ") + step);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::freshState();
    eng::ui::TextField* field = eng::ui::TextField::create("昵称", "font/fzcy.ttf", 30);
    eng::Director::instance().getRunningScene()->addChild(field);
    field->setMaxLength(data[0] & 0x1F);
    field->setPasswordEnabled((data[0] & 0x20) != 0);
    field->attachWithIME();

    size_t i = 1;
    while (i < size) {
        const uint8_t step = data[i++];
        // A chunk: the next byte's low bits are its length.
        size_t length = 0;
        if (i < size) {
            length = data[i++] & 0x0F;
            length = std::min(length, size - i);
        }
        const std::string chunk(fuzz::bytesOf(data + i, length));
        switch (step % 6) {
            case 0:
            case 1:
                i += length;
                field->insertText(chunk);
                check(*field, "typing");
                break;
            case 2:
                field->deleteBackward();
                check(*field, "a delete");
                break;
            case 3:
                i += length;
                field->setString(chunk);
                check(*field, "setting the text");
                break;
            case 4:
                field->setMaxLength(static_cast<int>(step >> 3) - 4);
                check(*field, "a new maximum");
                break;
            default:
                field->detachWithIME();
                field->attachWithIME();
                check(*field, "attaching again");
                break;
        }
    }
    return 0;
}
