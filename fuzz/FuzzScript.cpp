// Fuzzes the script loader: the input is the text of a scripted session, read as `heistline run`
// reads it. A fault is a crash, a sanitizer report, a leak, a hang, or any exception but the
// reader's own refusal (SceneFileError for the JSON, ScriptError for the script).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/Script.h"
#include "platform/data/JsonText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::json document;
    try {
        document = hl::ParseJsonText(text, "fuzz.json");
    } catch (const hl::SceneFileError&) {
        return 0;
    }
    try {
        const hl::Script script = hl::ParseScript(document);
        (void)script.needsView();
    } catch (const hl::ScriptError&) {
    }
    return 0;
}
