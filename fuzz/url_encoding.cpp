// The game's form encoding against the server's decoder: any JSON text the game signs
// (the input's bytes) must reach the server whole, with a signature that checks.

#include "FuzzSupport.h"

#include "Data/HostSettings.h"
#include "Network/NetworkManager.h"
#include "server/SignedForm.h"

namespace {

constexpr const char* kSalt = "Te5tSa1tAbCd";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::bytesOf(data, size));
    const std::optional<std::string> decoded = SignedForm::decode(NetworkManager::UrlEncode(text));
    if (decoded != text) fuzz::fail("the encoding does not decode to the same bytes");

    fuzz::freshState();
    HostSettings::instance().setSalt(kSalt);
    NetworkManager* network = NetworkManager::getInstance();
    network->createRequesData(text, false);
    const std::optional<SignedForm> form = SignedForm::parse(network->requestBody);
    if (!form || form->data != text) fuzz::fail("the signed body does not carry the text: " + network->requestBody);
    if (!form->signedWith(kSalt)) fuzz::fail("the signed body's signature does not check");
    return 0;
}
