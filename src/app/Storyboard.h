// `heistline play --storyboard DIR`: pictures of the moments a person would want to see of a
// run, drawn offscreen only on the frames that are saved, and an index.html that shows them in
// order with the timeline's lines beside each. A picture is taken a few frames after a scene
// activates (after its fade from black, when it opens with one), once an objective, a cutscene
// line or a caption has settled (typed out in full), and once a mission's complete or fail
// screen has come in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Timeline.h"
#include "app/View.h"
#include "platform/core/Trace.h"

namespace hl {

class Engine;

class Storyboard final : public TraceSink {
public:
    static constexpr int kSceneDelayFrames = 3;    // a scene's first frames still settle
    static constexpr int kTextSettleFrames = 12;   // a label unchanged this long is typed out
    static constexpr int kScreenDelayFrames = 40;  // a complete or fail screen has slid in

    // Why a label's text or an object's showing makes a picture; none when it does not.
    enum class Moment { none, objective, line, screen };
    [[nodiscard]] static Moment TextMoment(const std::string& path);
    [[nodiscard]] static Moment ShownMoment(const std::string& path);
    // A fade's image: while one shows, a scene's picture waits.
    [[nodiscard]] static bool IsFade(const std::string& path);

    // Saves into `folder` (made when missing) through `view`.
    Storyboard(std::filesystem::path folder, std::unique_ptr<View> view);
    ~Storyboard() override;

    void Record(const TraceEvent& event) override;
    // After each frame: takes the pictures that are due.
    void AfterFrame(Engine& engine);
    // Writes index.html; the pictures are already saved.
    void Finish();

    [[nodiscard]] std::size_t pictureCount() const { return pictures_.size(); }
    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

    struct Picture {
        std::string file;  // in the folder
        std::int64_t frame = 0;
        double time = 0;  // real time of the run
        std::string scene;
        std::string caption;
        std::vector<std::string> timeline;  // the lines since the picture before
    };
    [[nodiscard]] const std::vector<Picture>& pictures() const { return pictures_; }

private:
    struct Due {
        std::int64_t frame = 0;
        std::string scene;
        std::string caption;
        bool opening = false;  // a scene's first picture, which waits for its fade from black
    };
    void TakeLine(const TraceEvent& event);
    void Take(Engine& engine, const std::string& caption);

    std::filesystem::path folder_;
    std::unique_ptr<View> view_;
    std::ostringstream line_;
    Timeline timeline_;  // verbose: the page folds typed labels itself, at its own pace
    std::vector<std::string> lines_;  // since the last picture
    std::string lastTextPath_;        // the path of the text line last in `lines_`, if it is one
    std::vector<Due> due_;
    std::map<std::string, Due> settling_;  // labels by path, due once unchanged
    std::vector<Due> afterFade_;           // scene pictures waiting for a fade to end
    int fades_ = 0;                        // fade images showing
    std::vector<Picture> pictures_;
};

}  // namespace hl
