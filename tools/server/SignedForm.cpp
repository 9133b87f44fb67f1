/*
 * Splits a form-encoded request body into its data and signature, and recomputes that signature
 * from the data and a salt. parse runs each name and value through decode, so signedWith hashes
 * the decoded JSON text, not the escaped bytes. parse does not check the signature; the caller
 * does that with signedWith.
 */
#include "server/SignedForm.h"

#include "Network/MD5.h"

namespace {

constexpr size_t kSignatureLength = 10;

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::optional<SignedForm> SignedForm::parse(std::string_view body) {
    SignedForm form;
    while (!body.empty()) {
        size_t end = body.find('&');
        std::string_view field = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);

        size_t equals = field.find('=');
        std::optional<std::string> name = decode(field.substr(0, equals));
        std::optional<std::string> value =
            decode(equals == std::string_view::npos ? std::string_view() : field.substr(equals + 1));
        // Runs before the name is looked at, so a bad escape in an ignored field also rejects the
        // body.
        if (!name || !value) {
            return std::nullopt;
        }
        std::optional<std::string>* slot = *name == "data"      ? &form.data
                                           : *name == "captcha" ? &form.captcha
                                                                : nullptr;
        if (slot == nullptr) {
            continue;
        }
        // Tests presence, not content: "data=&data=x" is rejected although the first value is
        // empty.
        if (slot->has_value()) {
            return std::nullopt;
        }
        *slot = std::move(value);
    }
    return form;
}

std::string SignedForm::signature(std::string_view json, std::string_view salt) {
    std::string signedText(json);
    signedText.append(salt);
    return md5(signedText).substr(0, kSignatureLength);
}

std::optional<std::string> SignedForm::decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" has size 2, so 0 + 2 >= 2 fails it, while
            // "%41" passes and gives 4 * 16 + 1 = 65, "A".
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            int high = hexValue(text[i + 1]);
            int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// A missing field gives false before either optional is read.
bool SignedForm::signedWith(std::string_view salt) const {
    return data && captcha && *captcha == signature(*data, salt);
}
