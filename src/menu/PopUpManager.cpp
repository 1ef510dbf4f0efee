// The pop-up's request table and its answers. Requests and answers arrive by name from buttons, so
// one lookup decides both the texts shown and what Yes and No will send.
#include "menu/PopUpManager.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace hl {

namespace {

// One row ties a request to its two texts and to the answer names that Yes and No send back to
// onMainButtonClicked. The views point at string literals, so the table owns no memory and its
// rows stay valid for the whole run.
struct PopUpRequest {
    std::string_view name;
    std::string_view heading;
    std::string_view question;
    std::string_view yesAnswer;
    std::string_view noAnswer;
};

// A new row's No answer works at once, since IsNoAnswer searches this table. Its Yes answer also
// needs a branch in onMainButtonClicked, or pressing Yes only logs the warning there. The array
// size must grow with the rows.
constexpr std::array<PopUpRequest, 4> kRequests{{
    {"Rate", "RATE US", "DO YOU WANT TO RATE THIS GAME?", "RateYes", "RateNo"},
    {"More", "MORE GAMES", "DO YOU WANT TO VISIT OUR MORE GAMES", "MoreYes", "MoreNo"},
    {"Privacy", "PRIVACY POLICY", "DO YOU WANT TO VISIT OUR PRIVACY POLICY?", "PrivacyYes",
     "PrivacyNo"},
    {"Exit", "EXIT GAME", "DO YOU WANT TO QUIT THE GAME?", "ExitYes", "ExitNo"},
}};

// The match is exact, and null means the name is an answer or unknown. The pointer refers to the
// static table, so callers may keep it.
const PopUpRequest* FindRequest(std::string_view name) {
    for (const PopUpRequest& request : kRequests)
        if (request.name == name) return &request;
    return nullptr;
}

bool IsNoAnswer(std::string_view name) {
    for (const PopUpRequest& request : kRequests)
        if (request.noAnswer == name) return true;
    return false;
}

void Warn(const std::string& message) {
    Engine::current().trace().Warning("PopUpManager: " + message);
}

}  // namespace

// A button that is not set costs one warning, and the remaining buttons are still wired.
void PopUpManager::Start() {
    const std::pair<Ref<Button>*, std::string_view> wiring[] = {{&rateButton, "Rate"},
                                                                {&moreButton, "More"},
                                                                {&exitButton, "Exit"},
                                                                {&privacyButton, "Privacy"}};
    for (const auto& [button, request] : wiring) {
        if (Button* target = button->get()) {
            Ref<PopUpManager> self(this);
            // The listener holds its own copy of the name and looks the manager up again at each
            // press, so a press after the manager is gone does nothing.
            target->AddListener([self, request = std::string(request)] {
                if (PopUpManager* manager = self.get()) manager->onMainButtonClicked(request);
            });
        } else {
            Warn("the " + std::string(request) + " button is not set");
        }
    }
}

// Both are called by name (HL_METHODS), which passes a string argument by value.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void PopUpManager::onMainButtonClicked(std::string val) {
    // Requests are tried before answers. The texts and listeners are replaced before the panel is
    // shown, so it does not open with those of an earlier request. For "Exit", Yes is wired to
    // send "ExitYes", which comes back here, matches no request and reaches the quit branch.
    if (FindRequest(val)) {
        UpdatePopUpStatus(val);
        if (GameObject* shown = panel()) shown->SetActive(true);
        return;
    }
    Engine& engine = Engine::current();
    if (val == "RateYes" || val == "MoreYes" || val == "PrivacyYes") {
        const DeviceServices& device = DeviceServices::Of(engine);
        std::string address;
        if (val == "RateYes")
            address = device.StoreDetailsAddress(Device::PackageIdentifier());
        else if (val == "MoreYes")
            address = device.DeveloperPageAddress();
        else
            address = privacyPolicyLink.empty() ? device.settings.privacyPolicyAddress
                                                : privacyPolicyLink;
        Device::OpenURL(address);
        HidePanel();
        // A further press on Yes sends nothing until the next request wires it again.
        if (Button* answer = yes.get()) answer->RemoveAllListeners();
    } else if (val == "ExitYes") {
        Device::Quit();
    } else if (IsNoAnswer(val)) {
        // Every No answer only closes the panel; the listeners stay until the next request
        // replaces them.
        HidePanel();
    } else {
        Warn("\"" + val + "\" is neither a request nor an answer (names are case-sensitive)");
    }
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): called by name, as above
void PopUpManager::UpdatePopUpStatus(std::string val) {
    // A name called in from outside may be no request; it leaves the texts and both buttons as
    // they were.
    const PopUpRequest* request = FindRequest(val);
    if (!request) return;
    if (Text* label = heading.get())
        label->SetText(std::string(request->heading));
    else
        Warn("heading is not set");
    if (Text* label = description.get())
        label->SetText(std::string(request->question));
    else
        Warn("description is not set");

    Button* yesButton = yes.get();
    Button* noButton = no.get();
    // Listeners add up, so the old ones must go first. Without this, "Rate" followed by "Exit"
    // would make one press on Yes send both "RateYes" and "ExitYes".
    if (yesButton) yesButton->RemoveAllListeners();
    if (noButton) noButton->RemoveAllListeners();
    // Weak, so an answer pressed after this component is gone does nothing.
    const Ref<PopUpManager> self(this);
    // Builds the listener for either button, with the answer name copied into it.
    const auto send = [self](std::string_view answer) {
        return [self, answer = std::string(answer)] {
            if (PopUpManager* manager = self.get()) manager->onMainButtonClicked(answer);
        };
    };
    if (yesButton)
        yesButton->AddListener(send(request->yesAnswer));
    else
        Warn("the yes button is not set");
    if (noButton)
        noButton->AddListener(send(request->noAnswer));
    else
        Warn("the no button is not set");
}

// Looked up at each call, so the panel must stay the first child in the scene. Callers must check
// for null.
GameObject* PopUpManager::panel() const {
    const auto& children = gameObject().children();
    if (children.empty()) {
        Warn("the pop-up panel (the first child of " + gameObject().path() + ") is missing");
        return nullptr;
    }
    return children.front().get();
}

void PopUpManager::HidePanel() {
    if (GameObject* shown = panel()) shown->SetActive(false);
}

HL_REFLECT(PopUpManager, Component) {
    HL_FIELDS(rateButton, moreButton, exitButton, privacyButton, yes, no, heading, description,
              privacyPolicyLink, moreGamesLink);
    HL_METHODS(onMainButtonClicked, UpdatePopUpStatus);
}

}  // namespace hl
