// Which video driver the game asks for, and a window that nobody could see
// refused when a display is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/window.h"

namespace {

TEST(VideoDriver, X11IsAskedForFirstWhenADisplayIsSet) {
  struct Case {
    bool headless;
    const char* requested;
    const char* display;
    const char* want;  // null: the window system's own order
  };
  const Case cases[] = {
      {false, nullptr, ":0", "x11"},      {false, "", ":0", "x11"},        {false, "wayland", ":0", nullptr},
      {false, nullptr, nullptr, nullptr}, {false, nullptr, "", nullptr},  {true, nullptr, ":0", "dummy"},
      {true, "x11", ":0", "dummy"},
  };
  for (const Case& c : cases) {
    const char* got = platform::ChooseVideoDriver(c.headless, c.requested, c.display);
    EXPECT_EQ(got == nullptr ? std::string("(none)") : std::string(got),
              c.want == nullptr ? std::string("(none)") : std::string(c.want))
        << c.headless << " " << (c.requested ? c.requested : "-") << " " << (c.display ? c.display : "-");
  }
  EXPECT_TRUE(platform::IsWindowlessVideoDriver("dummy"));
  EXPECT_TRUE(platform::IsWindowlessVideoDriver("offscreen"));
  EXPECT_FALSE(platform::IsWindowlessVideoDriver("x11"));
  EXPECT_FALSE(platform::IsWindowlessVideoDriver(nullptr));
}

// The game would run for thousands of frames unseen: no window is made and
// stderr says why.
TEST(VideoDriver, AWindowNobodyCanSeeIsRefusedWhenADisplayIsSet) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("DISPLAY", ":93", 1);
  ASSERT_TRUE(platform::InitVideo());
  testing::internal::CaptureStderr();
  const bool made = platform::CreateMainWindow(platform::WindowParams{"t", 64, 48, true, false});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(made);
  EXPECT_FALSE(platform::HasMainWindow());
  EXPECT_NE(err.find("no window can be shown: the video driver is \"dummy\""), std::string::npos) << err;
  unsetenv("DISPLAY");
  // Without a display the same driver is a chosen headless window.
  EXPECT_TRUE(platform::CreateMainWindow(platform::WindowParams{"t", 64, 48, true, false}));
  platform::DestroyMainWindow();
  platform::ShutdownVideo();
}

}  // namespace
