// The shared yes/no pop-up behind the rate, more-games, privacy and exit buttons. One request
// table gives each request its texts and answers; a request rewires Yes and No, so only the
// answers of the request shown last are live.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hl {

class Button;
class Text;

class PopUpManager final : public Component {
    HL_COMPONENT(PopUpManager)

    // A request ("Rate", "More", "Privacy", "Exit") or an answer ("RateYes", "RateNo", ...);
    // names are case-sensitive and anything else does nothing.
    void onMainButtonClicked(std::string val);
    // Fills the pop-up with a request's texts and wires Yes and No to its answers.
    void UpdatePopUpStatus(std::string val);

    Ref<Button> rateButton;
    Ref<Button> moreButton;
    Ref<Button> exitButton;
    Ref<Button> privacyButton;
    Ref<Button> yes;
    Ref<Button> no;
    Ref<Text> heading;
    Ref<Text> description;
    // Empty: the device settings' privacy address is opened instead.
    std::string privacyPolicyLink;
    // Carried for the scene; the more-games answer opens the store's developer page.
    std::string moreGamesLink;

    void Start() override;

private:
    // The pop-up panel: the first child of this object.
    [[nodiscard]] GameObject* panel() const;
    void HidePanel();
};

}  // namespace hl
