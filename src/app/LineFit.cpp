/*
 * Finds cutscene lines whose typewriter text would still be running when the voice's whole seconds
 * are up. CheckLineFit builds the content's scenes one at a time, walks their objects for cutscene
 * handlers and hands dialogue lines and intro captions, with their clips, to a Fitter. The Fitter
 * counts the text in 16-bit units, TypingSeconds turns the count into seconds on the frame grid,
 * and a line that does not fit adds a warning to the shared list.
 */
#include "app/LineFit.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneFile.h"
#include "platform/data/SoundFiles.h"
#include "story/CutSceneHandler.h"

namespace hl {
namespace {

// The text of a line as typed: 16-bit code units.
std::size_t CodeUnits(const std::string& text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        // The lead byte gives the sequence's length, so the text must be well-formed UTF-8.
        // Four-byte sequences lie beyond 16 bits and count as a surrogate pair: "a", "é" and an
        // emoji take 7 bytes and make 1 + 1 + 2 = 4 units.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int bytes = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        units += bytes == 4 ? 2 : 1;
        i += bytes;
    }
    return units;
}

// Holds references to the caller's file name and warning list, so it must not outlive either.
struct Fitter {
    const std::string& file;
    double delay;
    double frameTime;
    std::vector<LineFitWarning>& out;

    void Check(const std::string& place, const std::string& line, const AudioClip* clip) {
        if (!clip) return;
        const double wait = std::floor(clip->length);
        const double typing = TypingSeconds(CodeUnits(line), delay, frameTime);
        // The wait and the last step can end in the same frame; the line must be whole before.
        if (typing < wait - frameTime / 2) return;
        out.push_back({file, place,
                       fmt::format("the line takes {:.2f} s to type ({} characters) but the voice "
                                   "\"{}\" ({:.2f} s) gives it {:.0f} s: \"{}\"",
                                   typing, CodeUnits(line), clip->name, clip->length, wait, line)});
    }
};

}  // namespace

std::string LineFitWarning::ToString() const {
    return file + ": " + place + ": " + message;
}

double TypingSeconds(std::size_t characters, double delay, double frameTime) {
    // The small subtraction keeps rounding noise from adding a frame when the delay is an exact
    // multiple of the frame time. At 1/60 s a frame, 0.02 s is 1.2 frames and becomes 2; a delay
    // of 0 still costs one frame.
    const double frames = std::max(1.0, std::ceil(delay / frameTime - 1e-9));
    return static_cast<double>(characters) * frames * frameTime;
}

std::vector<LineFitWarning> CheckLineFit(const std::filesystem::path& dir, double frameTime) {
    const std::optional<std::filesystem::path> sounds = SoundsOf(dir);
    std::vector<LineFitWarning> warnings;
    Engine engine;
    for (const std::filesystem::path& file : ContentSceneFiles(dir)) {
        SceneBlueprint blueprint = SceneBlueprint::FromFile(file);
        std::vector<SceneIssue> issues;
        ReadClipLengths(blueprint.assets().audio, sounds, file.string(), issues);
        // The first file with an issue ends the whole check, and the warnings gathered so far are
        // lost with it.
        if (!issues.empty()) throw SceneFileError(std::move(issues));
        SceneBuilder builder(blueprint);
        while (!builder.Step(1 << 20)) {
        }
        // The scene lives for one pass of the loop, so warnings keep their own strings and no
        // pointers into it.
        const std::unique_ptr<Scene> scene = builder.TakeScene();
        const std::string name = file.filename().string();
        scene->ForEachObject([&](const GameObject& object) {
            for (const auto& component : object.components()) {
                const auto* handler = dynamic_cast<const CutSceneHandler*>(component.get());
                if (!handler) continue;
                Fitter fit{name, handler->delayInTextTyping, frameTime, warnings};
                for (const CutsceneChapters& chapter : handler->cutsceneChapters)
                    for (const CutsceneSection& section : chapter.cutsceneSection) {
                        const std::string where =
                            chapter.cutsceneChapterName + " / " + section.cutsceneSectionName;
                        // One warning stands for the whole section, since without clips there is
                        // no length to measure its lines against.
                        if (section.haveDialogues && !section.haveVoiceClips &&
                            !section.dialogues.empty())
                            warnings.push_back(
                                {name, where,
                                 "the lines have no voice clips: each is replaced after the last "
                                 "voice's whole seconds (0 s when none has played yet), so none "
                                 "can be sure to finish typing"});
                        // A line past the end of the clip list gets a null clip, which Check
                        // passes over without a warning.
                        if (section.haveDialogues && section.haveVoiceClips)
                            for (std::size_t i = 0; i < section.dialogues.size(); ++i)
                                fit.Check(
                                    fmt::format("{}: line {}", where, i + 1), section.dialogues[i],
                                    i < section.voiceClips.size() ? section.voiceClips[i].get()
                                                                  : nullptr);
                        if (section.haveCharacterIntro && section.haveIntroVoice)
                            for (std::size_t i = 0; i < section.introText.size(); ++i)
                                fit.Check(fmt::format("{}: caption {}", where, i + 1),
                                          section.introText[i],
                                          i < section.introVoiceClips.size()
                                              ? section.introVoiceClips[i].get()
                                              : nullptr);
                    }
            }
        });
    }
    return warnings;
}

}  // namespace hl
