// The browser shell: the page's program. It mounts the profile folder on the browser's storage
// (IndexedDB), loads what an earlier visit left there, then starts one play session and runs it
// from the browser's animation frames: each turn takes the hands' inputs, runs the fixed-step
// frames the wall clock is due, draws one picture, and writes the profile through to storage
// at the end of each frame that changed it. Frames keep the session's fixed step, as in the desktop
// window. The address may ask for the autopilot (?autopilot), to stop after a number of chapters
// won
// (&chapters=N) and to run the frames as fast as they run instead of at the wall clock's pace
// (&fast). The mix plays through the browser's OpenAL (Web Audio) from the page's sound files;
// browsers hold a page's sound until the person first touches, clicks or types, so it starts then.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "app/PlayRun.h"
#include "app/sound/RunSound.h"
#include "app/web/CanvasView.h"
#include "app/web/WebInput.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kProfileDir = "/profile";
// The bundled content, with the sound files beside it in /sounds (the page's file system).
constexpr const char* kContentDir = "/content";
constexpr const char* kSoundsDir = "/sounds";
constexpr int kMostFramesATurn = 4;
constexpr double kGiveUpCatchingUp = 0.25;  // seconds behind the wall clock
constexpr double kFastTurn = 0.05;          // seconds of frames a fast turn runs before drawing

struct Page {
    std::unique_ptr<hl::CanvasView> view;
    std::unique_ptr<hl::PlayRun> run;
    std::unique_ptr<hl::WebInput> input;
    std::unique_ptr<hl::RunSound> sound;
    double nextFrame = 0;
    bool person = true;
    bool fast = false;  // frames as fast as they run, not at the wall clock's pace
};

Page& ThePage() {
    static Page page;
    return page;
}

// clang-format off
// Writes the profile folder through to IndexedDB when a file in it was written, truncated,
// renamed or removed since the last write; one write at a time, a change during a write is
// written right after it. The files' times are set to a new instant for each write, since
// IndexedDB's copy is only replaced for files whose time differs (and browsers may coarsen the
// clock so two writes share one instant).
EM_JS(void, SyncProfile, (const char* dir), {
    const state = Module.profileSync;
    if (!state.changed) return;
    state.changed = false;
    const folder = UTF8ToString(dir);
    const stamp = state.stamp = Math.max(Date.now(), state.stamp + 1);
    for (const name of FS.readdir(folder))
        if (name !== "." && name !== "..") FS.utime(folder + "/" + name, stamp, stamp);
    if (state.busy) { state.again = true; return; }
    const write = () => {
        state.busy = true;
        FS.syncfs(false, (error) => {
            state.busy = false;
            if (error) console.error("heistline: the profile could not be saved: " + error);
            else state.writes++;
            if (state.again) { state.again = false; write(); }
        });
    };
    write();
});

// Mounts the profile folder on IndexedDB and reads it back, then calls StartSession. From then on
// every change to a file in the folder marks the profile changed for SyncProfile.
EM_JS(void, MountProfile, (const char* dir), {
    const folder = UTF8ToString(dir);
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    FS.syncfs(true, (error) => {
        if (error) console.error("heistline: the saved profile could not be read: " + error);
        const state = Module.profileSync = {changed: false, stamp: 0, busy: false, again: false, writes: 0};
        const pathOf = (a) => typeof a === "string" ? a
            : typeof a === "number" ? (FS.getStream(a) || {}).path || ""
            : a && a.path ? a.path : a && a.mount ? FS.getPath(a) : "";
        const inFolder = (a) => pathOf(a).startsWith(folder + "/");
        for (const name of ["write", "truncate", "ftruncate", "unlink", "rename"]) {
            const original = FS[name];
            FS[name] = function(...args) {
                const result = original.apply(this, args);
                if (inFolder(args[0]) || (name === "rename" && inFolder(args[1]))) state.changed = true;
                return result;
            };
        }
        if (Module.onStart) Module.onStart();
        Module._StartSession();
    });
});

// True when the page's address asks for the autopilot (…/index.html?autopilot).
EM_JS(int, AutopilotAsked, (), {
    return new URLSearchParams(location.search).has("autopilot") ? 1 : 0;
});
// A number the page's address gives (…?autopilot&chapters=1); 0 when it gives none.
EM_JS(int, AddressNumber, (const char* name), {
    const value = parseInt(new URLSearchParams(location.search).get(UTF8ToString(name)), 10);
    return value > 0 ? value : 0;
});
// True when the address asks for frames as fast as the browser runs them (…?autopilot&fast).
EM_JS(int, FastAsked, (), {
    return new URLSearchParams(location.search).has("fast") ? 1 : 0;
});

// The page shows the reason a session could not start or ended.
EM_JS(void, ShowStop, (const char* why), {
    const text = UTF8ToString(why);
    console.log("heistline: " + text);
    if (Module.onStop) Module.onStop(text);
});
// What the turns cost, for a look from the console: Module.turnStats.
EM_JS(void, NoteTurn, (double milliseconds, int frames), {
    const stats = Module.turnStats || (Module.turnStats = {turns: 0, frames: 0, milliseconds: 0});
    stats.turns++;
    stats.frames += frames;
    stats.milliseconds += milliseconds;
});
// The sound starts at the person's first gesture (the end of a touch: a touch's start does not
// count as a gesture on every phone; a click; a key): the mixer, and with it the browser's audio
// context, is made inside that event, where browsers let a page's sound play. A context the
// browser suspends later is resumed at the next gesture. Module.soundState() tells the state and
// how many of the mixer's sources are playing, for the tests.
EM_JS(void, StartSoundOnGesture, (), {
    const gesture = () => {
        if (!Module.soundStarted) {
            Module.soundStarted = true;
            Module._StartSound();
        }
        for (const c of Object.values(AL.contexts || {}))
            if (c && c.audioCtx && c.audioCtx.state !== "running") c.audioCtx.resume().catch(() => {});
    };
    for (const type of ["touchend", "mousedown", "keydown"])
        document.addEventListener(type, gesture, {capture: true, passive: true});
    Module.soundState = () => {
        const c = AL.currentCtx;
        if (!c) return {state: "none", playing: 0};
        const playing = Object.values(c.sources).filter((s) => s && s.state === 0x1012).length;
        return {state: c.audioCtx.state, playing: playing};
    };
});
// clang-format on

void Turn() {
    Page& page = ThePage();
    hl::Engine& engine = page.run->session().engine();
    page.view->FitToPage();
    page.input->SetScreen(page.view->width(), page.view->height(), page.view->pixelScale());
    const double now = emscripten_get_now() / 1000.0;
    const double step = page.run->session().frameTime();
    int frames = 0;
    std::optional<std::string> why;
    const auto due = [&] {
        if (page.fast) return emscripten_get_now() / 1000.0 - now < kFastTurn;
        return now >= page.nextFrame && frames < kMostFramesATurn;
    };
    while (due() && !why) {
        if (page.person) page.input->BeginFrame();
        why = page.run->Frame();
        if (page.sound) page.sound->AfterFrame(engine, step);
        SyncProfile(kProfileDir);
        page.nextFrame += step;
        ++frames;
    }
    if (now - page.nextFrame > kGiveUpCatchingUp) page.nextFrame = now;
    if (frames > 0) page.view->Draw(engine);
    NoteTurn(emscripten_get_now() - now * 1000.0, frames);
    if (why) {
        emscripten_cancel_main_loop();
        page.run->Stop(*why);
        SyncProfile(kProfileDir);
        ShowStop(why->c_str());
    }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void StartSession() {
    Page& page = ThePage();
    std::string error;
    page.view = hl::CanvasView::Make(kCanvas, error);
    if (!page.view) {
        ShowStop(error.c_str());
        return;
    }
    hl::SessionOptions session;
    session.contentDir = kContentDir;
    session.profile = std::filesystem::path(kProfileDir) / "profile.db";
    session.openUrls = true;  // in a new tab (DeviceServices)
    hl::PlayOptions play;
    page.person = !AutopilotAsked();
    play.autopilotPlays = !page.person;
    play.chapters = AddressNumber("chapters");
    page.fast = !page.person && FastAsked();
    if (page.person) play.maxSeconds = std::numeric_limits<double>::infinity();
    try {
        page.run = std::make_unique<hl::PlayRun>(session, play, std::cout, std::cerr);
        if (!page.run->Prepare()) {
            ShowStop("the game's content does not load");
            return;
        }
        page.input = std::make_unique<hl::WebInput>(page.run->session().engine(), kCanvas);
        StartSoundOnGesture();
        page.run->Start();
    } catch (const std::exception& e) {
        ShowStop(e.what());
        return;
    }
    page.view->Draw(page.run->session().engine());
    page.nextFrame = emscripten_get_now() / 1000.0;
    emscripten_set_main_loop(Turn, 0, false);
}

extern "C" EMSCRIPTEN_KEEPALIVE void StartSound() {
    Page& page = ThePage();
    if (!page.sound) page.sound = hl::RunSound::ToDevice(kSoundsDir, std::cerr);
}

// Where an object of the active scene is, for the tests and a look from the console
// (Module.ccall("ObjectPlace", "string", ["string"], ["Canvas/PauseBtn"])): its world position
// and, for an element of a live screen-space canvas, its rectangle in CSS pixels from the canvas's
// top left; "" when the scene has no such object.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ObjectPlace(const char* path) {
    static std::string out;
    out.clear();
    Page& page = ThePage();
    if (!page.run || !page.view) return out.c_str();
    hl::Engine& engine = page.run->session().engine();
    const hl::GameObject* object = engine.activeScene().Find(path);
    if (!object) return out.c_str();
    const hl::Vector3 at = object->transform().position();
    out = "{\"world\":[" + std::to_string(at.x) + "," + std::to_string(at.y) + "," +
          std::to_string(at.z) + "]";
    std::vector<hl::UiElement> elements;
    hl::UiLayout::Lay(hl::RenderWorld::Of(engine), page.view->width(), page.view->height(),
                      elements);
    for (const hl::UiElement& e : elements) {
        if (e.object != object || e.canvas->renderMode != hl::RenderMode::screenSpaceOverlay)
            continue;
        const double k = page.view->pixelScale(), h = page.view->height();
        out += ",\"screen\":[" + std::to_string(e.rect.xMin() / k) + "," +
               std::to_string((h - e.rect.yMax()) / k) + "," + std::to_string(e.rect.xMax() / k) +
               "," + std::to_string((h - e.rect.yMin()) / k) + "]";
        break;
    }
    out += "}";
    return out.c_str();
}

int main() {
    MountProfile(kProfileDir);
    return 0;  // the runtime stays: the session starts once the profile is read
}
