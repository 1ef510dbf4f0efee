// Scroll bars and scroll views: the bar's unclamped value and its notifications, the view's
// clamped normalized position, and the two-way link between a view and its bars.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/Scrollbar.h"
#include "support/core/CallTarget.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

// Moves scroll bars and views from either side and checks that the other side follows. Bars keep
// the number they are given, while a view clamps to 0 to 1, so the tests compare both ends of the
// link. The recorder collects trace events from SetUp on, and Scrolls and Warnings filter them by
// kind. MakeView wires a view to both bars before activating it, then clears the events.
class ScrollTest : public EngineTest {
protected:
    void SetUp() override { engine.trace().AddSink(recorder); }
    [[nodiscard]] std::vector<double> Scrolls() const {
        std::vector<double> out;
        for (const TraceEvent& e : recorder.events)
            if (e.kind == "scroll") out.push_back(e.data["value"].get<double>());
        return out;
    }
    [[nodiscard]] int Warnings() const {
        int n = 0;
        for (const TraceEvent& e : recorder.events) n += e.kind == "warning";
        return n;
    }
    // A view over a content object with both bars, made inactive so fields are set before Awake.
    ScrollView& MakeView(bool horizontal, bool vertical, double hValue, double vValue) {
        GameObject& root = Create("List");
        root.SetActive(false);
        hBar = &Create("HBar", &root).AddComponent<Scrollbar>();
        vBar = &Create("VBar", &root).AddComponent<Scrollbar>();
        // The bars get their values before the view is activated, so the view has positions to
        // start from.
        hBar->SetValue(hValue);
        vBar->SetValue(vValue);
        ScrollView& view = root.AddComponent<ScrollView>();
        view.content = &Create("Content", &root);
        view.horizontal = horizontal;
        view.vertical = vertical;
        view.horizontalScrollbar = hBar;
        view.verticalScrollbar = vBar;
        root.SetActive(true);
        // Leaves out events from the setup, so later counts cover only what the test itself does.
        recorder.events.clear();
        return view;
    }

    TraceRecorder recorder;
    Scrollbar* hBar = nullptr;
    Scrollbar* vBar = nullptr;
};

TEST_F(ScrollTest, ABarTakesAnyNumberAndReportsEachChangeInOrder) {
    auto& target = Create("Target").AddComponent<CallTarget>();
    auto& bar = Create("Bar").AddComponent<Scrollbar>();
    bar.onValueChanged.push_back({Ref<Component>(&target), "Ping", {}});
    std::vector<double> heard;
    bar.AddListener([&](double v) {
        EXPECT_TRUE(log.Has("Target.Ping@0")) << "the scene's bindings run first";
        heard.push_back(v);
    });
    bar.SetValue(0.3);
    bar.SetValue(0.3);
    bar.SetValue(1.5);
    // NaN is refused with the one warning counted below and reaches neither bindings nor
    // listeners; the repeated 0.3 is silent because nothing changed.
    bar.SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(bar.value(), 1.5) << "the setter does not clamp";
    EXPECT_EQ(heard, (std::vector<double>{0.3, 1.5}));
    EXPECT_EQ(Scrolls(), (std::vector<double>{0.3, 1.5}));
    EXPECT_EQ(log.Count("Target.Ping@0"), 2);
    EXPECT_EQ(Warnings(), 1);
}

TEST_F(ScrollTest, AViewStartsWhereItsBarsAre) {
    // The two values differ, so bars read into the wrong axis would show.
    ScrollView& view = MakeView(true, true, 0.25, 0.7);
    EXPECT_EQ(view.normalizedPosition(), (Vector2{0.25, 0.7}));
}

TEST_F(ScrollTest, MovingTheViewClampsAndMovesItsBars) {
    ScrollView& view = MakeView(false, true, 0, 0);
    view.SetVerticalNormalizedPosition(0.3);
    EXPECT_DOUBLE_EQ(view.verticalNormalizedPosition(), 0.3);
    EXPECT_DOUBLE_EQ(vBar->value(), 0.3);
    view.SetVerticalNormalizedPosition(4);
    EXPECT_DOUBLE_EQ(view.verticalNormalizedPosition(), 1);
    EXPECT_DOUBLE_EQ(vBar->value(), 1);
    // Moving along a switched-off axis is ignored quietly: the bar stays at 0 and no warning is
    // added.
    view.SetHorizontalNormalizedPosition(0.5);
    EXPECT_DOUBLE_EQ(view.horizontalNormalizedPosition(), 0) << "the view does not scroll across";
    EXPECT_DOUBLE_EQ(hBar->value(), 0);
    // One NaN component rejects the whole position, so the vertical part stays at 1 and does not
    // become 0.2.
    view.SetNormalizedPosition({std::nan(""), 0.2});
    EXPECT_DOUBLE_EQ(view.verticalNormalizedPosition(), 1);
    EXPECT_EQ(Warnings(), 1);
    // One event for each real move: the link between view and bar does not echo a change back as a
    // second one.
    EXPECT_EQ(Scrolls(), (std::vector<double>{0.3, 1}));
}

TEST_F(ScrollTest, MovingABarMovesTheViewWithinItsRange) {
    ScrollView& view = MakeView(true, true, 0, 0);
    hBar->SetValue(0.6);
    vBar->SetValue(-2);
    // The bar was set to -2, but the view takes it as 0, the end of its range.
    EXPECT_EQ(view.normalizedPosition(), (Vector2{0.6, 0}));
    // Clearing the field is enough to cut the link, with no other call on the view or the bar.
    view.verticalScrollbar = nullptr;
    vBar->SetValue(0.9);
    EXPECT_DOUBLE_EQ(view.verticalNormalizedPosition(), 0) << "an unlinked bar moves nothing";
}

TEST_F(ScrollTest, ABarOutlivesItsView) {
    ScrollView& view = MakeView(true, true, 0, 0);
    Destroy(&view);
    Frames(1);
    // The view that followed this bar has been destroyed and a frame has run, so moving the bar
    // must not depend on a live view.
    vBar->SetValue(0.5);
    EXPECT_DOUBLE_EQ(vBar->value(), 0.5);
}

}  // namespace
}  // namespace hl
