/*
 * Parses XML property lists by recursive descent into Value trees. parse() sets up a parser over
 * the text, and document() steps over the prolog, opens the plist element and calls value(). That
 * hands dict and array to container(), which calls value() again for each child, one level deeper.
 * The methods share a cursor, pos_, which moves forward over what has been read. A parsing step
 * that returns false has recorded a reason through fail(), and its callers pass the false straight
 * up, so parse() logs one line and returns a null value.
 */
#include "engine/io/PropertyList.h"

#include <charconv>
#include <cstdint>

#include "engine/io/FileUtils.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// Deeper documents are refused rather than risk the stack on hostile input.
constexpr int kMaxDepth = 200;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Only ASCII names pass; a byte of 0x80 or above ends the name.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == ':';
}

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The lead byte carries the length and the top bits, each following byte six more bits: 0xE9
// becomes C3 A9, 0x20AC becomes E2 82 AC. Surrogates and values above 0x10FFFF are not checked
// here; reference() refuses them first.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

// A bad text shown in a log line, cut short.
std::string quoted(std::string_view s) {
    constexpr size_t kShown = 40;
    std::string out = "\"";
    out.append(s.substr(0, kShown));
    // A text of exactly 40 bytes is shown whole; one of 41 loses its last byte to the dots.
    out.append(s.size() > kShown ? "...\"" : "\"");
    return out;
}

template <class T>
bool wholeNumber(std::string_view s, T& out) {
    // from_chars takes a minus sign but no plus, so a leading plus is dropped by hand.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
    // Both tests are needed: from_chars reports success on "12abc" after reading 12, and only the
    // end pointer shows the rest. A number too large for T comes back as an error, so it is
    // refused rather than clamped.
    return error == std::errc() && end == s.data() + s.size();
}

}  // namespace

Value PropertyList::readFile(const std::string& name) {
    const auto text = FileUtils::instance().readText(name);
    if (!text) {
        log("missing property list: %s", name.c_str());
        return {};
    }
    // The parser only views the text, which stays alive in this local until parse() returns.
    return parse(*text, name);
}

Value PropertyList::parse(std::string_view text, const std::string& source) {
    PropertyList parser(text);
    Value out;
    if (parser.document(out)) return out;
    log("bad property list %s: %s", source.c_str(), parser.error_.c_str());
    // Not `out`: a failure after the root value, such as text behind the closing plist tag, leaves
    // it already filled.
    return {};
}

bool PropertyList::fail(const std::string& why) {
    // The first reason wins. The line is that of the cursor at this moment, so callers that leave
    // pos_ at the start of a broken construct report where it opens.
    if (error_.empty()) error_ = why + formatText(" (line %d)", lineAt(pos_));
    return false;
}

int PropertyList::lineAt(size_t pos) const {
    int line = 1;
    for (size_t i = 0; i < pos && i < text_.size(); ++i) line += text_[i] == '\n';
    return line;
}

bool PropertyList::skipPast(std::string_view terminator, const char* what) {
    const size_t end = text_.find(terminator, pos_);
    if (end == std::string_view::npos) return fail(std::string("unterminated ") + what);
    pos_ = end + terminator.size();
    return true;
}

// Fails only on an unterminated comment. Reaching the end of the text is a success, so callers
// check pos_ before they read a character.
bool PropertyList::skipFiller() {
    for (;;) {
        while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
        if (!at("<!--")) return true;
        if (!skipPast("-->", "comment")) return false;
    }
}

bool PropertyList::document(Value& out) {
    // A UTF-8 byte order mark is allowed at the very start only.
    if (at("\xEF\xBB\xBF")) pos_ += 3;
    for (;;) {
        if (!skipFiller()) return false;
        // The XML declaration has the same delimiters as a processing instruction and is skipped
        // as one, so its encoding is not looked at.
        if (at("<?")) {
            if (!skipPast("?>", "processing instruction")) return false;
        } else if (at("<!DOCTYPE")) {
            // No internal subset in a property list: the declaration ends at the first '>'
            // outside quotes.
            char quote = 0;
            for (pos_ += 9; pos_ < text_.size(); ++pos_) {
                const char c = text_[pos_];
                // Inside quotes only the same quote character ends the string, so an apostrophe or
                // a '>' within a double-quoted identifier does not end the declaration.
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (pos_ >= text_.size()) return fail("unterminated DOCTYPE");
            ++pos_;
        } else {
            break;
        }
    }
    if (pos_ >= text_.size()) return fail("no <plist> element");
    if (text_[pos_] != '<') return fail("text before <plist>");
    Tag root;
    if (!tag(root)) return false;
    if (root.name != "plist") return fail("root element <" + root.name + "> is not <plist>");
    if (root.empty) return fail("empty <plist>");
    if (!skipFiller()) return false;
    // Checked before value(), which would report the closing tag as a bad element name.
    if (at("</")) return fail("empty <plist>");
    if (!value(out, 1)) return false;
    if (!skipFiller()) return false;
    // One value has been read, so whatever stands here other than a closing tag is surplus.
    if (!at("</")) return fail("more than one value in <plist>");
    if (!closeTag("plist")) return false;
    for (;;) {
        if (!skipFiller()) return false;
        if (!at("<?")) break;
        if (!skipPast("?>", "processing instruction")) return false;
    }
    if (pos_ != text_.size()) return fail("text after </plist>");
    return true;
}

// Reads an opening tag and leaves the cursor just behind its '>'. For the self-closing form
// `empty` is set, and the caller must then not look for content or a closing tag.
bool PropertyList::tag(Tag& out) {
    // At '<'.
    ++pos_;
    const size_t start = pos_;
    while (pos_ < text_.size() && isNameChar(text_[pos_])) ++pos_;
    if (pos_ == start) return fail("bad element name");
    out.name = std::string(text_.substr(start, pos_ - start));
    out.empty = false;
    for (;;) {
        while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
        if (pos_ >= text_.size()) return fail("unterminated <" + out.name + ">");
        if (text_[pos_] == '>') {
            ++pos_;
            return true;
        }
        if (at("/>")) {
            pos_ += 2;
            out.empty = true;
            return true;
        }
        // An attribute: name = "value" or 'value'. Its value is not used.
        const size_t nameStart = pos_;
        while (pos_ < text_.size() && isNameChar(text_[pos_])) ++pos_;
        if (pos_ == nameStart) return fail("bad attribute in <" + out.name + ">");
        while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
        if (pos_ >= text_.size() || text_[pos_] != '=') return fail("bad attribute in <" + out.name + ">");
        ++pos_;
        while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
        if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\'')) {
            return fail("bad attribute in <" + out.name + ">");
        }
        const char quote = text_[pos_++];
        // Jumping to the matching quote keeps a '>' or '/' in the attribute's value from ending
        // the tag.
        const size_t end = text_.find(quote, pos_);
        if (end == std::string_view::npos) return fail("unterminated attribute in <" + out.name + ">");
        pos_ = end + 1;
    }
}

bool PropertyList::closeTag(const std::string& name) {
    // At "</".
    pos_ += 2;
    const size_t start = pos_;
    while (pos_ < text_.size() && isNameChar(text_[pos_])) ++pos_;
    const std::string_view closing = text_.substr(start, pos_ - start);
    if (closing != name) return fail("</" + std::string(closing) + "> closes <" + name + ">");
    while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
    if (pos_ >= text_.size() || text_[pos_] != '>') return fail("unterminated </" + name + ">");
    ++pos_;
    return true;
}

bool PropertyList::reference(std::string& out) {
    // At '&'.
    const size_t end = text_.find(';', pos_);
    // At most 11 characters may stand between '&' and ';'. A bare ampersand in running text is
    // thus refused instead of pairing with some distant semicolon.
    if (end == std::string_view::npos || end - pos_ > 12) return fail("bad character reference");
    const std::string_view ref = text_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = end + 1;
    if (ref == "lt") out += '<';
    else if (ref == "gt") out += '>';
    else if (ref == "amp") out += '&';
    else if (ref == "quot") out += '"';
    else if (ref == "apos") out += '\'';
    else if (ref.starts_with('#')) {
        // "#x41" is read as hexadecimal 41 and "#65" as decimal 65; both give 'A'.
        const bool hex = ref.size() > 1 && (ref[1] == 'x' || ref[1] == 'X');
        const std::string_view digits = ref.substr(hex ? 2 : 1);
        uint32_t cp = 0;
        const auto [last, error] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
        // Zero, surrogates (0xD800 to 0xDFFF) and values above 0x10FFFF are refused, as are empty
        // digits, trailing characters and numbers that overflow 32 bits.
        const bool valid = !digits.empty() && error == std::errc() && last == digits.data() + digits.size() &&
                           cp != 0 && cp <= 0x10ffff && (cp < 0xd800 || cp > 0xdfff);
        if (!valid) return fail("bad character reference &" + std::string(ref) + ";");
        appendUtf8(out, cp);
    } else {
        return fail("unknown entity &" + std::string(ref) + ";");
    }
    return true;
}

bool PropertyList::text(const std::string& name, std::string& out) {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == '&') {
            if (!reference(out)) return false;
        } else if (c != '<') {
            // White space is kept as it stands; value() trims it for the types where it has no
            // meaning.
            out += c;
            ++pos_;
        } else if (at("</")) {
            return closeTag(name);
        } else if (at("<!--")) {
            if (!skipPast("-->", "comment")) return false;
        } else if (at("<![CDATA[")) {
            pos_ += 9;
            const size_t end = text_.find("]]>", pos_);
            if (end == std::string_view::npos) return fail("unterminated CDATA section");
            // Copied verbatim: '&' and '<' have no special meaning within the section.
            out += text_.substr(pos_, end - pos_);
            pos_ = end + 3;
        } else {
            return fail("<" + name + "> holds an element");
        }
    }
    return fail("unterminated <" + name + ">");
}

// `open` has already been read by value(). A self-closing tag skips the loop and yields an empty
// map or vector; otherwise the loop ends at the matching closing tag. `out` is assigned only on
// success.
bool PropertyList::container(const Tag& open, Value& out, int depth) {
    const bool isDict = open.name == "dict";
    ValueMap map;
    ValueVector vector;
    while (!open.empty) {
        if (!skipFiller()) return false;
        if (pos_ >= text_.size()) return fail("unterminated <" + open.name + ">");
        if (at("</")) {
            if (!closeTag(open.name)) return false;
            break;
        }
        if (text_[pos_] != '<') return fail("text in <" + open.name + ">");
        if (!isDict) {
            Value item;
            if (!value(item, depth + 1)) return false;
            vector.push_back(std::move(item));
            continue;
        }
        Tag keyTag;
        if (!tag(keyTag)) return false;
        if (keyTag.name != "key") return fail("<" + keyTag.name + "> where <dict> expects a <key>");
        std::string key;
        // A self-closing key has no text to read and stands for the empty key.
        if (!keyTag.empty && !text("key", key)) return false;
        if (!skipFiller()) return false;
        // Catches a dict that ends after a key, so the message can name that key.
        if (pos_ >= text_.size() || at("</")) return fail("key " + quoted(key) + " without a value");
        Value item;
        if (!value(item, depth + 1)) return false;
        // Assigning rather than inserting is what lets a repeated key take its last value.
        map.insert_or_assign(std::move(key), std::move(item));
    }
    out = isDict ? Value(std::move(map)) : Value(std::move(vector));
    return true;
}

bool PropertyList::value(Value& out, int depth) {
    // The root value has depth 1, so 200 nested arrays pass and a value inside the innermost is
    // refused. The check comes before the tag is read, which bounds the recursion between value()
    // and container().
    if (depth > kMaxDepth) return fail("nested too deeply");
    if (pos_ >= text_.size() || text_[pos_] != '<') return fail("expected a value");
    Tag open;
    if (!tag(open)) return false;
    const std::string& name = open.name;
    if (name == "dict" || name == "array") return container(open, out, depth);

    const bool known = name == "string" || name == "integer" || name == "real" || name == "true" ||
                       name == "false" || name == "date" || name == "data";
    // Refused before the content is read, so text() runs only for the leaf types handled below.
    if (!known) return fail("unexpected <" + name + ">");
    std::string content;
    // A self-closing leaf leaves the content empty: that is an empty string, date or data, but a
    // bad integer or real.
    if (!open.empty && !text(name, content)) return false;

    if (name == "string") {
        out = Value(std::move(content));
    } else if (name == "true" || name == "false") {
        // An open and close pair is accepted like the self-closing form, with nothing but white
        // space or comments between.
        if (!trimmed(content).empty()) return fail("<" + name + "> holds text");
        out = Value(name == "true");
    } else if (name == "integer") {
        int64_t i = 0;
        if (!wholeNumber(trimmed(content), i)) return fail("bad integer " + quoted(content));
        out = Value(i);
    } else if (name == "real") {
        double d = 0;
        if (!wholeNumber(trimmed(content), d)) return fail("bad real " + quoted(content));
        out = Value(d);
    } else if (name == "date") {
        out = Value(std::string(trimmed(content)));
    } else {
        std::string compact;
        // Encoded data is usually wrapped and indented over several lines; it is joined here but
        // not decoded.
        for (char c : content) {
            if (!isSpace(c)) compact += c;
        }
        out = Value(std::move(compact));
    }
    return true;
}

}  // namespace eng
