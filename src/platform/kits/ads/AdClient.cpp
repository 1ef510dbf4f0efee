// The stand-in mediation client: a queue of what the service will answer and when, in real time,
// worked off in the frame loop's system pass.
#include "platform/kits/ads/AdClient.h"

#include <algorithm>
#include <cmath>

namespace hl {
namespace {

// Frame times add up with rounding; a due time this close counts as reached.
constexpr double kTimeTolerance = 1e-9;

// Rejects NaN and infinity as well as negatives: a NaN due time would break the queue's ordering,
// and an infinite one would never come due.
double CheckedDelay(double seconds, std::string_view what, Trace& trace) {
    if (std::isfinite(seconds) && seconds >= 0) return seconds;
    trace.Warning("ad client: " + std::string(what) +
                  " must be a number of seconds of at least 0; 0 is used");
    return 0;
}

}  // namespace

AdClient::AdClient(Engine& engine) : engine_(engine) {}

bool AdClient::IsPlacement(std::string_view placement) {
    return placement == kDefaultPlacement || placement == kMainMenuPlacement;
}

void AdClient::SetStorePlatform(AdStorePlatform store) {
    store_ = store;
    Emit("setStorePlatform", {{"store", DescribeEnum(static_cast<AdStorePlatform*>(nullptr))
                                            .NameOf(static_cast<std::int64_t>(store))}});
}

void AdClient::Init(bool consentGiven) {
    // Stored ahead of the state check, so a repeated Init still replaces the consent value
    // although it schedules nothing.
    consent_ = consentGiven;
    if (state_ != State::NotInitialized) {
        Emit("init", {{"consent", consentGiven},
                      {"already", state_ == State::Initialized ? "initialized" : "initializing"}});
        return;
    }
    Emit("init", {{"consent", consentGiven}});
    state_ = State::Initializing;
    Schedule(CheckedDelay(settings.initDelay, "initDelay", engine_.trace()), Happening::Initialized,
             {});
}

bool AdClient::IsRewardedVideoAvailable(std::string_view placement) const {
    if (!IsPlacement(placement)) {
        engine_.trace().Warning("ad client: no placement is named \"" + std::string(placement) +
                                "\"; it has no video");
        return false;
    }
    // settings.offline plays no part here: a video loaded earlier still counts as available, while
    // ShowRewardedVideo refuses it with "offline".
    return IsInitialized() && video_ == VideoState::Loaded && !showing_;
}

void AdClient::ShowRewardedVideo(std::string_view placement) {
    Emit("show", {{"placement", placement}});
    // The first matching reason wins. "showing" is tested before "notLoaded" because a running
    // show has already emptied video_, so a second show would otherwise be reported as not loaded.
    std::string reason;
    if (!IsPlacement(placement)) {
        engine_.trace().Warning("ad client: no placement is named \"" + std::string(placement) +
                                "\"; nothing is shown");
        reason = "unknownPlacement";
    } else if (!IsInitialized()) {
        reason = "notInitialized";
    } else if (showing_) {
        reason = "showing";
    } else if (settings.offline) {
        reason = "offline";
    } else if (video_ != VideoState::Loaded) {
        reason = "notLoaded";
    }
    if (!reason.empty()) {
        // A refusal is queued too, with no delay, so the caller returns before its failure handler
        // runs. A loaded video stays loaded.
        Schedule(0, Happening::ShowFailed, std::string(placement), std::move(reason));
        return;
    }
    // The video is used up when the show starts, not when it completes, so the next one can be
    // loaded while this one plays.
    video_ = VideoState::None;
    showing_ = true;
    Schedule(0, Happening::Shown, std::string(placement));
    Schedule(CheckedDelay(settings.videoDuration, "videoDuration", engine_.trace()),
             Happening::Completed, std::string(placement));
}

void AdClient::LoadRewardedVideo(std::string_view placement) {
    if (!IsPlacement(placement)) {
        engine_.trace().Warning("ad client: no placement is named \"" + std::string(placement) +
                                "\"; the load request is ignored");
        return;
    }
    // All placements share one slot: a MainMenu request made while a Default video is loading adds
    // nothing to the queue, and the later event names Default.
    if (video_ != VideoState::None) {
        Emit("request", {{"placement", placement},
                         {"already", video_ == VideoState::Loaded ? "loaded" : "loading"}});
        return;
    }
    Emit("request", {{"placement", placement}});
    if (!IsInitialized()) {
        Schedule(0, Happening::LoadFailed, std::string(placement), "notInitialized");
        return;
    }
    // Marks the slot taken until the answer comes. Whether that answer is a video or a failure is
    // decided in Happen, from the settings at that time.
    video_ = VideoState::Loading;
    Schedule(CheckedDelay(settings.loadDelay, "loadDelay", engine_.trace()),
             Happening::LoadAnswered, std::string(placement));
}

void AdClient::AnimationPass() {
    const double now = engine_.clock().unscaledTime() + kTimeTolerance;
    // What the handlers schedule waits for a later pass, so a handler that asks again at once
    // cannot keep this one going.
    auto end = std::find_if(due_.begin(), due_.end(), [&](const Due& d) { return d.at > now; });
    if (end == due_.begin()) return;
    // Due entries are moved out before any handler runs, because a handler may call back into
    // Schedule, whose insert can reallocate due_ and invalidate references into it.
    std::vector<Due> ready(std::make_move_iterator(due_.begin()), std::make_move_iterator(end));
    due_.erase(due_.begin(), end);
    for (const Due& due : ready) Happen(due);
}

bool AdClient::Busy() const {
    return state_ == State::Initializing || showing_;
}

void AdClient::Schedule(double delay, Happening what, std::string placement, std::string reason) {
    Due due{engine_.clock().unscaledTime() + delay, ++sequence_, what, std::move(placement),
            std::move(reason)};
    // Keeps due_ sorted by time, then by sequence, which AnimationPass needs to take the due
    // entries as one leading run. With entries at 2.0 and 5.0, a new one at 2.0 lands between
    // them, so ties run in the order they were scheduled.
    auto at = std::upper_bound(due_.begin(), due_.end(), due, [](const Due& a, const Due& b) {
        return a.at != b.at ? a.at < b.at : a.sequence < b.sequence;
    });
    due_.insert(at, std::move(due));
}

void AdClient::Happen(const Due& due) {
    const std::string& placement = due.placement;
    // Each case updates the state before raising its event, so a handler sees the new state and
    // can load or show at once.
    switch (due.what) {
        case Happening::Initialized:
            if (settings.offline) {
                // Back to the starting state, so a later Init can try again. No event is raised
                // for this failure, only a trace.
                state_ = State::NotInitialized;
                Emit("initFailed", {{"reason", "offline"}});
                return;
            }
            state_ = State::Initialized;
            Emit("initialized");
            onInitializationSuccess.Raise();
            return;
        case Happening::LoadAnswered:
            if (settings.offline || settings.noFill) {
                // Frees the slot, so a new request is accepted, even from the failure handler.
                // When both settings are on, the traced reason is "offline".
                video_ = VideoState::None;
                Emit("loadFailed", {{"placement", placement},
                                    {"reason", settings.offline ? "offline" : "noFill"}});
                onRewardedVideoFailedToLoad.Raise(placement);
                return;
            }
            video_ = VideoState::Loaded;
            Emit("loaded", {{"placement", placement}});
            onRewardedVideoLoaded.Raise(placement);
            return;
        // video_ is left alone, as a request refused before initialisation never took the slot.
        case Happening::LoadFailed:
            Emit("loadFailed", {{"placement", placement}, {"reason", due.reason}});
            onRewardedVideoFailedToLoad.Raise(placement);
            return;
        case Happening::Shown:
            Emit("shown", {{"placement", placement}});
            onRewardedVideoShown.Raise(placement);
            return;
        case Happening::Completed:
            // Cleared before the event, so its handler can immediately show a video that was
            // loaded during this one.
            showing_ = false;
            Emit("completed", {{"placement", placement}});
            onRewardedVideoCompleted.Raise(placement);
            return;
        // showing_ is left alone: the refusal may have come from a second show while the first is
        // still running.
        case Happening::ShowFailed:
            Emit("showFailed", {{"placement", placement}, {"reason", due.reason}});
            onRewardedVideoFailedToShow.Raise(placement);
            return;
    }
}

void AdClient::Emit(std::string_view op, nlohmann::json fields) const {
    Trace& trace = engine_.trace();
    if (!trace.enabled()) return;
    fields["op"] = op;
    trace.Emit("ad", std::move(fields));
}

}  // namespace hl
