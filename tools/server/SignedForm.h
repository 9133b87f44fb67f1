#pragma once
// The body of a game request: "data=" the form-encoded JSON text "&captcha=" its signature,
// the first 10 lowercase hex digits of md5(JSON text + salt).

#include <optional>
#include <string>
#include <string_view>

class SignedForm {
public:
    // Decodes an application/x-www-form-urlencoded body. Fields other than "data" and
    // "captcha" are ignored. Nothing when an escape is malformed or a field repeats.
    static std::optional<SignedForm> parse(std::string_view body);

    // The signature the game puts beside `json`.
    static std::string signature(std::string_view json, std::string_view salt);

    // "+" is a space and "%XY" a byte; nothing for a "%" not followed by two hex digits.
    static std::optional<std::string> decode(std::string_view text);

    // True when the data carries the signature made with this salt.
    bool signedWith(std::string_view salt) const;

    std::optional<std::string> data;
    std::optional<std::string> captcha;
};
