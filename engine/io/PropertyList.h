#pragma once
// Reader of XML property lists.
//
// The document is a <plist> element holding one value: <dict> (pairs of a <key> and a
// value), <array>, <string>, <integer>, <real>, <true/>, <false/>, <date> or <data>.
// Dicts become maps (a repeated key: the last one wins), arrays vectors; dates and data
// are kept as their text (data without its white space). The XML declaration, a
// DOCTYPE, comments, CDATA sections and the five named and the numeric character
// references are understood. Anything else is refused with a log line naming the
// source and the line, and the result is a null value.

#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace eng {

class PropertyList {
public:
    // Through FileUtils. Null (logged) when the file is missing or not a property list.
    static Value readFile(const std::string& name);
    // `source` names the text in the log line.
    static Value parse(std::string_view text, const std::string& source);

private:
    struct Tag {
        std::string name;
        bool empty = false;  // <name/>
    };

    explicit PropertyList(std::string_view text) : text_(text) {}

    bool document(Value& out);
    bool value(Value& out, int depth);
    bool container(const Tag& tag, Value& out, int depth);
    bool tag(Tag& out);
    bool closeTag(const std::string& name);
    // The character data of the element `name` up to and including its closing tag.
    bool text(const std::string& name, std::string& out);
    bool reference(std::string& out);
    // White space and comments.
    bool skipFiller();
    bool skipPast(std::string_view terminator, const char* what);
    bool at(std::string_view s) const { return text_.substr(pos_).starts_with(s); }
    bool fail(const std::string& why);
    int lineAt(size_t pos) const;

    std::string_view text_;
    size_t pos_ = 0;
    std::string error_;
};

}  // namespace eng
