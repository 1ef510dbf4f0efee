// What the game offers that its content never uses: component types no scene places, checkpoint
// actions no volume ticks, trigger tags no volume the player can touch carries, and relay events
// nothing raises. The known sets come from the code (the type registry, the checkpoint's action
// table, the trigger handler's tag table, the relay's methods); the uses come from the scenes.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace hl {

struct CoverageReport {
    // Each sorted; what content never uses.
    std::vector<std::string> componentTypes;
    std::vector<std::string> checkpointActions;
    std::vector<std::string> triggerTags;
    std::vector<std::string> relayEvents;

    [[nodiscard]] bool empty() const {
        return componentTypes.empty() && checkpointActions.empty() && triggerTags.empty() &&
               relayEvents.empty();
    }
    [[nodiscard]] std::size_t size() const {
        return componentTypes.size() + checkpointActions.size() + triggerTags.size() +
               relayEvents.size();
    }
};

// Builds every scene file of the content folder (nothing awakes) and collects what they use.
// Throws SceneFileError when a file does not load, std::runtime_error when there is no scene file.
[[nodiscard]] CoverageReport ContentCoverage(const std::filesystem::path& dir);

// One line per unused item, "<group>: <name>", the groups in the order of CoverageReport.
void WriteCoverage(const CoverageReport& report, std::ostream& out);

}  // namespace hl
