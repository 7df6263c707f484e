// Presentation: the scale table, the window in both modes, and a frame read
// back from the renderer as the player would see it.
#include "game/video.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/canvas.h"
#include "tests/game/media_fixtures.h"
#include "tests/support/scoped_env.h"

namespace morvane::kelm {
namespace {

TEST(PresentationScale, FitsTheFrameToTheRendererOutput)
{
    struct Case {
        int output_width, output_height, scale;
        SDL_Rect picture;
    };
    // Each picture is scale × 320 by scale × 240, centred in the output. For example, 1366 x 768
    // gives min(1366/320, 768/240) = min(4, 3) = 3, so the picture is 960 x 720 at ((1366 −
    // 960)/2, (768 − 720)/2) = (203, 24). At 319 wide the scale is 0, leaving an empty rect at the
    // centre.
    const Case cases[] = {
        {640, 480, 2, {0, 0, 640, 480}},
        {1920, 1080, 4, {320, 60, 1280, 960}},
        {1280, 720, 3, {160, 0, 960, 720}},
        {1366, 768, 3, {203, 24, 960, 720}},
        {2560, 1440, 6, {320, 0, 1920, 1440}},
        {3840, 2160, 8, {640, 120, 2560, 1920}},  // 9 made even
        {800, 600, 2, {80, 60, 640, 480}},
        {320, 240, 1, {0, 0, 320, 240}},
        {319, 600, 0, {159, 300, 0, 0}},  // too small: nothing is shown
    };
    for (const Case& c : cases) {
        // Tags every failure in this iteration with the output size it came from.
        SCOPED_TRACE(::testing::Message() << c.output_width << "x" << c.output_height);
        const int s = presentation_scale_for(c.output_width, c.output_height);
        EXPECT_EQ(s, c.scale);
        const SDL_Rect r = presentation_rect(s, c.output_width, c.output_height);
        EXPECT_EQ(r.x, c.picture.x);
        EXPECT_EQ(r.y, c.picture.y);
        EXPECT_EQ(r.w, c.picture.w);
        EXPECT_EQ(r.h, c.picture.h);
    }
}

class Video : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nearest-pixel scaling keeps every scaled pixel an exact frame colour, so the edge checks
        // below cannot meet blended values. The override priority also beats any hint set through
        // the environment.
        SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "0", SDL_HINT_OVERRIDE);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override
    {
        // Runs before SDL_Quit so that the window, renderer and frame are dropped while SDL is
        // still up, and each test starts with no handles.
        close_video();
        SDL_Quit();
    }

    // The frame: dark blue, a white block at (0, 0) and a green one at (636, 476).
    static void draw_frame()
    {
        const Canvas canvas(get_frame_surface());
        canvas.fill_rect(0, 0, 640, 480, canvas.map_rgb(0, 0, 128));
        canvas.fill_rect(0, 0, 4, 4, canvas.map_rgb(255, 255, 255));
        canvas.fill_rect(636, 476, 4, 4, canvas.map_rgb(0, 255, 0));
    }

    // What the renderer shows, as 0xRRGGBB values.
    static std::vector<std::uint32_t> read_output(int& width, int& height)
    {
        // The pitch is width × 4 because RGB888 stores each pixel in four bytes. The mask below
        // clears the unused top byte so that pixels compare as 0xRRGGBB.
        SDL_GetRendererOutputSize(get_renderer(), &width, &height);
        std::vector<std::uint32_t> pixels(std::size_t(width) * height);
        EXPECT_EQ(SDL_RenderReadPixels(get_renderer(), nullptr, SDL_PIXELFORMAT_RGB888,
                                       pixels.data(), width * 4),
                  0)
            << SDL_GetError();
        for (std::uint32_t& p : pixels)
            p &= 0xFFFFFF;
        return pixels;
    }
};

TEST_F(Video, AWindowShowsTheFrameAtItsOwnSize)
{
    ASSERT_FALSE(set_video_mode(false)) << SDL_GetError();
    const SDL_Surface* frame = get_frame_surface();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->w, 640);
    EXPECT_EQ(frame->h, 480);
    EXPECT_EQ(frame->format->format, SDL_PIXELFORMAT_ABGR8888);
    EXPECT_EQ(SDL_GetWindowFlags(get_window()) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(presentation_scale(), 2);

    draw_frame();
    present_screen();
    int w = 0, h = 0;
    const std::vector<std::uint32_t> shown = read_output(w, h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    EXPECT_EQ(shown[0], 0xFFFFFFu);  // the canvas leaves alpha 0; it must not fade the fill
    EXPECT_EQ(shown[3 * 640 + 3], 0xFFFFFFu);
    // (4, 4) is the first pixel past the 4 x 4 white block, so it must show the background.
    EXPECT_EQ(shown[4 * 640 + 4], 0x000080u);
    // The last output pixel falls inside the green block at 636..639, 476..479, which shows the
    // window is not scaled.
    EXPECT_EQ(shown[479 * 640 + 639], 0x00FF00u);
}

TEST_F(Video, FullScreenScalesAndCentresTheFrame)
{
    ASSERT_FALSE(set_video_mode(true)) << SDL_GetError();
    EXPECT_NE(SDL_GetWindowFlags(get_window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    draw_frame();
    present_screen();
    int w = 0, h = 0;
    const std::vector<std::uint32_t> shown = read_output(w, h);
    const int s = presentation_scale_for(w, h);
    EXPECT_EQ(presentation_scale(), s);
    // Guards the rect and block arithmetic below. At scale 0 the picture is empty and nothing
    // could be sampled.
    ASSERT_GE(s, 2) << "the test wants a desktop of at least 640 x 480";
    const SDL_Rect r = presentation_rect(s, w, h);
    const auto at = [&](int x, int y) { return shown[std::size_t(y) * w + x]; };
    // Each frame pixel covers s / 2 output pixels in each direction.
    const int block = 4 * s / 2;
    EXPECT_EQ(at(r.x, r.y), 0xFFFFFFu);
    EXPECT_EQ(at(r.x + block - 1, r.y + block - 1), 0xFFFFFFu);
    EXPECT_EQ(at(r.x + block, r.y + block), 0x000080u);
    EXPECT_EQ(at(r.x + r.w - 1, r.y + r.h - 1), 0x00FF00u);
    // The first output pixel of the green block, counted back one block from the picture's far
    // corner.
    EXPECT_EQ(at(r.x + r.w - block, r.y + r.h - block), 0x00FF00u);
    // The renderer is cleared to black around the picture.
    if (r.x > 0) {
        EXPECT_EQ(at(r.x - 1, r.y), 0u);
    }
    if (r.y > 0) {
        EXPECT_EQ(at(r.x, r.y - 1), 0u);
    }
}

TEST_F(Video, ANewModeReplacesEveryHandle)
{
    // Going to full screen and then back to a window must leave the windowed state as if it were
    // set first.
    ASSERT_FALSE(set_video_mode(true));
    ASSERT_FALSE(set_video_mode(false));
    EXPECT_EQ(SDL_GetWindowFlags(get_window()) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(presentation_scale(), 2);
    close_video();
    EXPECT_EQ(get_window(), nullptr);
    EXPECT_EQ(get_renderer(), nullptr);
    EXPECT_EQ(get_frame_surface(), nullptr);
}

TEST(VideoFailure, AnswersTrueAndPresentsNothing)
{
    // With no video driver to be had no window can be made.
    bool failed = false;
    {
        // The variable is restored when this block ends, so only this one call sees the missing
        // driver.
        const test_support::scoped_env no_driver("SDL_VIDEODRIVER", "no_such_driver");
        failed = set_video_mode(false);
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(get_window(), nullptr);
    EXPECT_EQ(get_frame_surface(), nullptr);
    ::testing::internal::CaptureStderr();
    Canvas(get_frame_surface()).fill_rect(0, 0, 640, 480, 0);
    present_screen();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace morvane::kelm
