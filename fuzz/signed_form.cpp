// A request body as the local game server receives it: decoded as a form, and when it
// carries both fields, its signature checked. A body that decodes must decode again to
// the same fields when written back in the encoding the game uses.

#include "FuzzSupport.h"

#include "Network/NetworkManager.h"
#include "server/SignedForm.h"

namespace {

constexpr const char* kSalt = "Te5tSa1tAbCd";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body = fuzz::bytesOf(data, size);
    SignedForm::decode(body);
    const std::optional<SignedForm> form = SignedForm::parse(body);
    if (!form) return 0;
    form->signedWith(kSalt);

    std::string again;
    if (form->data) again += "data=" + NetworkManager::UrlEncode(*form->data);
    if (form->captcha) again += (again.empty() ? "captcha=" : "&captcha=") + NetworkManager::UrlEncode(*form->captcha);
    const std::optional<SignedForm> reread = SignedForm::parse(again);
    if (!reread || reread->data != form->data || reread->captcha != form->captcha) {
        fuzz::fail("a decoded form does not survive encoding: " + again);
    }
    return 0;
}
