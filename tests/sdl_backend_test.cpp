// SPDX-License-Identifier: MIT
// The real back end without a screen: SDL's events turned into the game's
// input, virtual joysticks plugged and unplugged, close signals, the clock,
// and a window on SDL's dummy video driver.
#include "sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "platform/input.h"
#include "sdl/sdl_input.h"
#include "sdl/sdl_keys.h"

namespace {

SDL_Event key_event(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0, Uint32 timestamp = 0,
                    Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.timestamp = timestamp;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

SDL_Event button_event(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event motion_event(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event window_event(Uint8 what, Uint32 timestamp = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.timestamp = timestamp;
  e.window.event = what;
  return e;
}

TEST(SdlKeys, GameCodesAreTheWindowsKeyNumbers) {
  const struct {
    SDL_Keycode sym;
    int code;
  } cases[] = {
      {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_ESCAPE, 27},  {SDLK_SPACE, 32},
      {SDLK_DOWN, 40},   {SDLK_LCTRL, 162},   {SDLK_RCTRL, 163},  {SDLK_LEFT, 37},
      {SDLK_a, 65},      {SDLK_z, 90},        {SDLK_0, 48},       {SDLK_9, 57},
      {SDLK_F1, 112},    {SDLK_F12, 123},     {SDLK_KP_0, 96},    {SDLK_KP_1, 97},
      {SDLK_KP_9, 105},  {SDLK_MENU, -1},     {SDLK_UNKNOWN, -1}, {SDLK_AUDIOPLAY, -1},
      {SDLK_LALT, -1},   {SDLK_RALT, -1},     {SDLK_UP, 38},      {SDLK_RIGHT, 39},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pf::game_key_code(c.sym), c.code) << SDL_GetKeyName(c.sym);
  }
}

TEST(SdlInput, KeyDownCountsOncePerPressNotOnRepeat) {
  pf::SdlInput input;
  pf::InputState in;
  input.handle(key_event(SDL_KEYDOWN, SDLK_SPACE), in);
  input.handle(key_event(SDL_KEYDOWN, SDLK_SPACE, 1), in);
  input.handle(key_event(SDL_KEYDOWN, SDLK_SPACE, 1), in);
  EXPECT_EQ(in.key_hits[32], 1);
  EXPECT_TRUE(in.key_held[32]);
  input.handle(key_event(SDL_KEYUP, SDLK_SPACE), in);
  EXPECT_FALSE(in.key_held[32]);
  input.handle(key_event(SDL_KEYDOWN, SDLK_SPACE), in);
  EXPECT_EQ(in.key_hits[32], 2);
  // Keys the game has no code for leave everything as it was.
  const auto hits_before = in.key_hits;
  input.handle(key_event(SDL_KEYDOWN, SDLK_MENU), in);
  EXPECT_EQ(in.key_hits, hits_before);
}

// F11 and Alt+Enter switch the window; the game sees neither. Whether an
// Enter is the switch's is read from its own event's modifiers, as SDL sends
// them, and from nothing else: not from the Alt keys' own events, which may
// come late, early or not at all. Any other Enter is the game's at once.
TEST(SdlInput, WindowSwitchKeysNeverReachTheGame) {
  constexpr Uint32 D = SDL_KEYDOWN, U = SDL_KEYUP;
  constexpr Uint16 lalt = KMOD_LALT, ralt = KMOD_RALT;
  struct Key {
    Uint32 type;
    SDL_Keycode sym = 0;
    Uint16 mod = KMOD_NONE;
    Uint8 repeat = 0;
  };
  struct Want {
    int switches;
    int enter_hits;
    bool enter_held;  // at the end
    int other_hits;   // presses of any other key
  };
  struct Case {
    const char* name;
    Want want;
    std::vector<Key> keys;
  };
  const Key alt_enter[] = {
      {D, SDLK_LALT, lalt}, {D, SDLK_RETURN, lalt}, {U, SDLK_RETURN, lalt}, {U, SDLK_LALT}};
  std::vector<Key> hundred;
  for (int i = 0; i < 100; ++i)
    hundred.insert(hundred.end(), std::begin(alt_enter), std::end(alt_enter));
  const Case cases[] = {
      {"Alt+Enter", {1, 0, false, 0}, {std::begin(alt_enter), std::end(alt_enter)}},
      {"right Alt+Enter",
       {1, 0, false, 0},
       {{D, SDLK_RALT, ralt}, {D, SDLK_RETURN, ralt}, {U, SDLK_RETURN, ralt}, {U, SDLK_RALT}}},
      {"AltGr as mode switch, +Enter",
       {1, 0, false, 0},
       {{D, SDLK_MODE, KMOD_MODE}, {D, SDLK_RETURN, KMOD_MODE}, {U, SDLK_RETURN, KMOD_MODE}}},
      {"Alt+keypad Enter",
       {1, 0, false, 0},
       {{D, SDLK_LALT, lalt}, {D, SDLK_KP_ENTER, lalt}, {U, SDLK_KP_ENTER, lalt}}},
      // Alt went down while another application had the keyboard: only the
      // Enter's own modifiers tell.
      {"Alt held since before the focus came", {1, 0, false, 0}, {{D, SDLK_RETURN, lalt}}},
      {"Alt let go before Enter",
       {1, 0, false, 0},
       {{D, SDLK_LALT, lalt}, {D, SDLK_RETURN, lalt}, {U, SDLK_LALT}, {U, SDLK_RETURN}}},
      {"Alt+Enter held: repeats switch nothing more",
       {1, 0, false, 0},
       {{D, SDLK_LALT, lalt},
        {D, SDLK_RETURN, lalt},
        {D, SDLK_RETURN, lalt, 1},
        {U, SDLK_LALT},
        {D, SDLK_RETURN, KMOD_NONE, 1},
        {U, SDLK_RETURN}}},
      // Synthetic bursts with no delay at all: a hundred switches, no bomb.
      {"a hundred Alt+Enter at once", {100, 0, false, 0}, hundred},
      // The Enter came without Alt in its own state: the game's, whatever
      // the Alt keys' events said before or after it.
      {"Alt's press reported after Enter's",
       {0, 1, false, 0},
       {{D, SDLK_RETURN}, {D, SDLK_LALT, lalt}, {U, SDLK_RETURN, lalt}, {U, SDLK_LALT}}},
      {"an Alt press whose state the Enter does not carry",
       {0, 1, true, 0},
       {{D, SDLK_LALT, lalt}, {D, SDLK_RETURN}}},
      {"Alt's release reported after Enter's",
       {0, 1, false, 0},
       {{D, SDLK_RETURN}, {U, SDLK_RETURN}, {U, SDLK_LALT}}},
      {"F11", {1, 0, false, 0}, {{D, SDLK_F11}, {U, SDLK_F11}}},
      {"F11 held",
       {1, 0, false, 0},
       {{D, SDLK_F11}, {D, SDLK_F11, 0, 1}, {D, SDLK_F11, 0, 1}, {U, SDLK_F11}}},
      {"F11 twice", {2, 0, false, 0}, {{D, SDLK_F11}, {U, SDLK_F11}, {D, SDLK_F11}, {U, SDLK_F11}}},
      {"Enter alone, held", {0, 1, true, 0}, {{D, SDLK_RETURN}}},
      {"Enter alone, let go", {0, 1, false, 0}, {{D, SDLK_RETURN}, {U, SDLK_RETURN}}},
      {"Enter, then Alt while it is held",
       {0, 1, false, 0},
       {{D, SDLK_RETURN},
        {D, SDLK_LALT, lalt},
        {D, SDLK_RETURN, lalt, 1},
        {U, SDLK_RETURN, lalt},
        {U, SDLK_LALT}}},
      {"Alt pressed and let go, then Enter",
       {0, 1, true, 0},
       {{D, SDLK_LALT, lalt}, {U, SDLK_LALT}, {D, SDLK_RETURN}}},
      {"Alt+Enter, then Enter alone",
       {1, 1, true, 0},
       {{D, SDLK_LALT, lalt},
        {D, SDLK_RETURN, lalt},
        {U, SDLK_RETURN, lalt},
        {U, SDLK_LALT},
        {D, SDLK_RETURN}}},
      // The switch's release went missing (the focus left meanwhile): the
      // next plain Enter is the game's, release and all.
      {"Alt+Enter's release lost, then Enter",
       {1, 1, false, 0},
       {{D, SDLK_LALT, lalt},
        {D, SDLK_RETURN, lalt},
        {U, SDLK_LALT},
        {D, SDLK_RETURN},
        {U, SDLK_RETURN}}},
      // The keypad Enter is still down when the main one's switch is let go.
      {"keypad Enter held through Alt+Enter",
       {1, 1, true, 0},
       {{D, SDLK_KP_ENTER},
        {D, SDLK_LALT, lalt},
        {D, SDLK_RETURN, lalt},
        {U, SDLK_RETURN, lalt},
        {U, SDLK_LALT}}},
      {"Control+Enter is two game keys",
       {0, 1, true, 1},
       {{D, SDLK_LCTRL, KMOD_LCTRL}, {D, SDLK_RETURN, KMOD_LCTRL}}},
  };
  for (const Case& c : cases) {
    pf::SdlInput input;
    pf::InputState in;
    int switches = 0;
    for (const Key& k : c.keys) {
      input.handle(key_event(k.type, k.sym, k.repeat, 0, k.mod), in);
      while (input.take_window_switch()) ++switches;
    }
    EXPECT_EQ(switches, c.want.switches) << c.name;
    EXPECT_EQ(in.key_hits[13], c.want.enter_hits) << c.name;
    EXPECT_EQ(in.key_held[13], c.want.enter_held) << c.name;
    int other_hits = 0, other_held = 0;
    for (int code = 0; code < 256; ++code) {
      if (code == 13) continue;
      other_hits += in.key_hits[code];
      other_held += in.key_held[code];
    }
    EXPECT_EQ(other_hits, c.want.other_hits) << c.name;
    EXPECT_EQ(other_held, c.want.other_hits) << c.name;
    EXPECT_FALSE(in.suspended) << c.name;
  }
}

TEST(SdlDisplay, FirstWindowIsTheLargestComfortableMultiple) {
  const struct {
    pf::WindowSize usable, want;
  } cases[] = {
      {{1280, 1024}, {640, 480}},   // 1280 wide leaves no room for a frame
      {{1920, 1040}, {1280, 960}},  // 1080 lines less a panel
      {{1920, 1200}, {1280, 960}},
      {{1366, 728}, {640, 480}},
      {{2560, 1400}, {1280, 960}},
      {{3840, 2120}, {2560, 1920}},
      {{800, 600}, {640, 480}},
      {{600, 400}, {640, 480}},  // smaller than the picture: never under 1x
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pf::fitted_window(c.usable), c.want) << c.usable.w << "x" << c.usable.h;
  }
  const struct {
    pf::WindowSize size;
    bool usable;
  } saved[] = {{{1280, 1024}, true}, {{1281, 1000}, false}, {{800, 1025}, false},
               {{320, 240}, true},   {{319, 600}, false},   {{600, 239}, false}};
  for (const auto& s : saved) {
    EXPECT_EQ(pf::window_usable(s.size, {1280, 1024}), s.usable) << s.size.w << "x" << s.size.h;
  }
}

TEST(SdlInput, MouseButtonsAndPointerPosition) {
  const struct {
    Uint8 sdl_button;
    int game_button;
  } cases[] = {{SDL_BUTTON_LEFT, 1}, {SDL_BUTTON_RIGHT, 2}, {SDL_BUTTON_MIDDLE, 3}};
  for (const auto& c : cases) {
    pf::SdlInput input;
    pf::InputState in;
    input.handle(button_event(SDL_MOUSEBUTTONDOWN, c.sdl_button, 100, 200), in);
    EXPECT_EQ(in.mouse_hits[c.game_button], 1) << int(c.sdl_button);
    EXPECT_EQ(in.pointer_x, 100);
    EXPECT_EQ(in.pointer_y, 200);
    input.handle(button_event(SDL_MOUSEBUTTONUP, c.sdl_button, 100, 200), in);
    EXPECT_FALSE(in.mouse_held[c.game_button]);
    int total = 0;
    for (int h : in.mouse_hits) total += h;
    EXPECT_EQ(total, 1) << "one click counts on one button only";
  }
  // On the letterbox bars the pointer lies outside the frame, as it is.
  pf::SdlInput input;
  pf::InputState in;
  input.handle(motion_event(-12, 500), in);
  EXPECT_EQ(in.pointer_x, -12);
  EXPECT_EQ(in.pointer_y, 500);
}

TEST(SdlInput, WarpedPointerReadsExactlyWhereItWasPut) {
  pf::SdlInput input;
  pf::InputState in;
  input.pointer_warped(320, 240);
  input.handle(motion_event(319, 241), in);  // the warp, rounded on its way back
  EXPECT_EQ(in.pointer_x, 320);
  EXPECT_EQ(in.pointer_y, 240);
  input.handle(motion_event(319, 241), in);  // the player's own move
  EXPECT_EQ(in.pointer_x, 319);
  EXPECT_EQ(in.pointer_y, 241);
  input.pointer_warped(320, 240);
  input.handle(motion_event(100, 50), in);  // far off: not the warp
  EXPECT_EQ(in.pointer_x, 100);
}

TEST(SdlInput, SuspendedWhileUnfocusedOrMinimised) {
  struct Step {
    Uint8 event;
    bool suspended;
  };
  const std::vector<std::vector<Step>> sequences = {
      {{SDL_WINDOWEVENT_FOCUS_LOST, true}, {SDL_WINDOWEVENT_FOCUS_GAINED, false}},
      {{SDL_WINDOWEVENT_MINIMIZED, true}, {SDL_WINDOWEVENT_RESTORED, false}},
      // Minimised and left: back on screen but still behind another application.
      {{SDL_WINDOWEVENT_FOCUS_LOST, true},
       {SDL_WINDOWEVENT_MINIMIZED, true},
       {SDL_WINDOWEVENT_RESTORED, true},
       {SDL_WINDOWEVENT_FOCUS_GAINED, false}},
      {{SDL_WINDOWEVENT_MINIMIZED, true},
       {SDL_WINDOWEVENT_FOCUS_GAINED, true},
       {SDL_WINDOWEVENT_RESTORED, false}},
      {{SDL_WINDOWEVENT_SHOWN, false}, {SDL_WINDOWEVENT_EXPOSED, false}},
  };
  for (size_t s = 0; s < sequences.size(); ++s) {
    pf::SdlInput input;
    pf::InputState in;
    for (const Step& step : sequences[s]) {
      input.handle(window_event(step.event), in);
      EXPECT_EQ(in.suspended, step.suspended) << "sequence " << s << ", event " << int(step.event);
    }
  }
}

TEST(SdlInput, SuspensionForgetsKeysAndMouseBothWays) {
  pf::SdlInput input;
  pf::InputState in;
  input.handle(key_event(SDL_KEYDOWN, SDLK_RETURN), in);
  input.handle(button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5), in);
  input.handle(window_event(SDL_WINDOWEVENT_FOCUS_LOST), in);
  EXPECT_EQ(in.key_hits[13], 0);
  EXPECT_FALSE(in.key_held[13]);
  EXPECT_EQ(in.mouse_hits[1], 0);
  input.handle(key_event(SDL_KEYDOWN, SDLK_LCTRL), in);
  input.handle(window_event(SDL_WINDOWEVENT_FOCUS_GAINED), in);
  EXPECT_FALSE(in.suspended);
  EXPECT_EQ(in.key_hits[162], 0);
}

TEST(SdlInput, ModifierHeldThroughReturnIsNoPress) {
  pf::SdlInput input;
  pf::InputState in;
  input.handle(window_event(SDL_WINDOWEVENT_FOCUS_LOST, 1000), in);
  // The desktop reports left Control, held all along, as going down on return.
  input.handle(window_event(SDL_WINDOWEVENT_FOCUS_GAINED, 2000), in);
  input.handle(key_event(SDL_KEYDOWN, SDLK_LCTRL, 0, 2000), in);
  EXPECT_EQ(in.key_hits[162], 0);
  EXPECT_TRUE(in.key_held[162]);
  // Other keys at that moment are the player's own.
  input.handle(key_event(SDL_KEYDOWN, SDLK_SPACE, 0, 2001), in);
  EXPECT_EQ(in.key_hits[32], 1);
  // Let go and pressed again, Control fires as ever.
  input.handle(key_event(SDL_KEYUP, SDLK_LCTRL, 0, 2300), in);
  input.handle(key_event(SDL_KEYDOWN, SDLK_LCTRL, 0, 2400), in);
  EXPECT_EQ(in.key_hits[162], 1);
}

TEST(SdlInput, WindowCloseAndQuitAskToClose) {
  for (Uint32 type : {Uint32(SDL_WINDOWEVENT), Uint32(SDL_QUIT)}) {
    pf::SdlInput input;
    pf::InputState in;
    SDL_Event e = type == SDL_QUIT ? SDL_Event{} : window_event(SDL_WINDOWEVENT_CLOSE);
    e.type = type;
    input.handle(e, in);
    EXPECT_TRUE(in.close_requested) << type;
    EXPECT_FALSE(in.suspended);
  }
}

TEST(SdlJoysticks, AxisEndsAreExact) {
  EXPECT_EQ(pf::SdlJoysticks::axis_value(-32768), -1.0f);
  EXPECT_EQ(pf::SdlJoysticks::axis_value(32767), 1.0f);
  EXPECT_EQ(pf::SdlJoysticks::axis_value(0), 0.0f);
  EXPECT_GT(pf::SdlJoysticks::axis_value(-1), -0.001f);
  EXPECT_LT(pf::SdlJoysticks::axis_value(-1), 0.0f);
}

// A started back end on SDL's dummy video driver, and virtual devices.
class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    ASSERT_TRUE(sdl.start(&error)) << error;
    pf::set_backend(&sdl);
  }
  void TearDown() override {
    for (SDL_Joystick* j : handles) SDL_JoystickClose(j);
  }

  // Plugs a virtual device and returns its instance id; the test keeps a
  // handle to work its buttons and axes.
  SDL_JoystickID plug(SDL_JoystickType type, int axes, int buttons, int hats) {
    const int index = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* j = SDL_JoystickOpen(index);
    EXPECT_NE(j, nullptr) << SDL_GetError();
    handles.push_back(j);
    return SDL_JoystickInstanceID(j);
  }
  SDL_Joystick* handle(SDL_JoystickID id) { return SDL_JoystickFromInstanceID(id); }
  void unplug(SDL_JoystickID id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }
  pf::InputState& pump() {
    sdl.pump_events(in);
    return in;
  }

  pf::SdlBackend sdl;
  pf::InputState in;
  std::vector<SDL_Joystick*> handles;
};

// A pad SDL knows: 15 buttons in the order a, b, x, y, back, guide, start,
// stick presses, shoulders, then the D-pad up, down, left, right.
constexpr int pad_axes = 6, pad_buttons = 15;

TEST_F(SdlBackendTest, MappedPadButtonsCountOnce) {
  const SDL_JoystickID id = plug(SDL_JOYSTICK_TYPE_GAMECONTROLLER, pad_axes, pad_buttons, 0);
  ASSERT_EQ(pump().joys.size(), 1u);
  EXPECT_EQ(in.joys[0].id, id);
  // The pad announces itself as a joystick and as a controller: one port.
  EXPECT_EQ(pump().joys.size(), 1u);

  SDL_Joystick* j = handle(id);
  SDL_JoystickSetVirtualButton(j, 0, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(j, 1, SDL_PRESSED);
  pump();
  EXPECT_EQ(in.joys[0].hits[0], 1);  // south face
  EXPECT_EQ(in.joys[0].hits[1], 1);  // east face
  SDL_JoystickSetVirtualButton(j, 0, SDL_RELEASED);
  pump();
  SDL_JoystickSetVirtualButton(j, 0, SDL_PRESSED);
  pump();
  EXPECT_EQ(in.joys[0].hits[0], 2);
}

TEST_F(SdlBackendTest, MappedPadStickDrivesTheAxesAndTheDpadIsButtons) {
  const SDL_JoystickID id = plug(SDL_JOYSTICK_TYPE_GAMECONTROLLER, pad_axes, pad_buttons, 0);
  pump();
  ASSERT_EQ(in.joys.size(), 1u);
  SDL_Joystick* j = handle(id);
  const struct {
    Sint16 x, y;
    float want_x, want_y;
  } sticks[] = {{-32768, 32767, -1.0f, 1.0f}, {32767, -32768, 1.0f, -1.0f}, {0, 0, 0.0f, 0.0f}};
  for (const auto& s : sticks) {
    SDL_JoystickSetVirtualAxis(j, 0, s.x);
    SDL_JoystickSetVirtualAxis(j, 1, s.y);
    pump();
    EXPECT_EQ(in.joys[0].x, s.want_x) << s.x;
    EXPECT_EQ(in.joys[0].y, s.want_y) << s.y;
  }
  // Each D-pad direction is one press of the game's D-pad button, held or
  // not, and leaves a half-pushed stick where it is.
  SDL_JoystickSetVirtualAxis(j, 0, 16000);
  for (int button : {pf::joy_dpad_up, pf::joy_dpad_down, pf::joy_dpad_left, pf::joy_dpad_right}) {
    SDL_JoystickSetVirtualButton(j, button, SDL_PRESSED);
    pump();
    pump();
    EXPECT_EQ(in.joys[0].hits[button], 1) << button;
    EXPECT_FLOAT_EQ(in.joys[0].x, 16000 / 32767.0f) << button;
    EXPECT_EQ(in.joys[0].y, 0.0f) << button;
    SDL_JoystickSetVirtualButton(j, button, SDL_RELEASED);
    pump();
    EXPECT_EQ(in.joys[0].hits[button], 1) << "released " << button;
  }
}

TEST_F(SdlBackendTest, RawJoystickButtonsAxesAndHat) {
  const SDL_JoystickID id = plug(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 1);
  pump();
  ASSERT_EQ(in.joys.size(), 1u);
  SDL_Joystick* j = handle(id);
  SDL_JoystickSetVirtualButton(j, 2, SDL_PRESSED);
  SDL_JoystickSetVirtualAxis(j, 0, 32767);
  SDL_JoystickSetVirtualAxis(j, 1, -32768);
  pump();
  EXPECT_EQ(in.joys[0].hits[2], 1);
  EXPECT_EQ(in.joys[0].x, 1.0f);
  EXPECT_EQ(in.joys[0].y, -1.0f);
  SDL_JoystickSetVirtualAxis(j, 0, 0);
  SDL_JoystickSetVirtualAxis(j, 1, 0);
  pump();
  // The hat as the D-pad: each direction that goes down is a press of its
  // button; one held on as the other comes and goes is not pressed again.
  const struct {
    Uint8 hat;
    int up, down, left, right;  // presses counted so far
  } hats[] = {{SDL_HAT_LEFTUP, 1, 0, 1, 0},  {SDL_HAT_UP, 1, 0, 1, 0},
              {SDL_HAT_RIGHTUP, 1, 0, 1, 1}, {SDL_HAT_CENTERED, 1, 0, 1, 1},
              {SDL_HAT_DOWN, 1, 1, 1, 1},    {SDL_HAT_CENTERED, 1, 1, 1, 1},
              {SDL_HAT_DOWN, 1, 2, 1, 1}};
  for (const auto& h : hats) {
    SDL_JoystickSetVirtualHat(j, 0, h.hat);
    pump();
    const auto& hits = in.joys[0].hits;
    EXPECT_EQ(hits[pf::joy_dpad_up], h.up) << int(h.hat);
    EXPECT_EQ(hits[pf::joy_dpad_down], h.down) << int(h.hat);
    EXPECT_EQ(hits[pf::joy_dpad_left], h.left) << int(h.hat);
    EXPECT_EQ(hits[pf::joy_dpad_right], h.right) << int(h.hat);
    EXPECT_EQ(in.joys[0].x, 0.0f) << int(h.hat);
    EXPECT_EQ(in.joys[0].y, 0.0f) << int(h.hat);
  }
}

TEST_F(SdlBackendTest, UnpluggingPortZeroMovesTheNextDeviceUp) {
  const SDL_JoystickID first = plug(SDL_JOYSTICK_TYPE_GAMECONTROLLER, pad_axes, pad_buttons, 0);
  const SDL_JoystickID second = plug(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 1);
  pump();
  ASSERT_EQ(in.joys.size(), 2u);
  EXPECT_EQ(in.joys[0].id, first);
  EXPECT_EQ(in.joys[1].id, second);

  // Held down while it goes: nothing may touch the closed device after.
  SDL_JoystickSetVirtualButton(handle(first), 0, SDL_PRESSED);
  unplug(first);
  pump();
  ASSERT_EQ(in.joys.size(), 1u);
  EXPECT_EQ(in.joys[0].id, second);

  SDL_JoystickSetVirtualButton(handle(second), 0, SDL_PRESSED);
  pump();
  EXPECT_EQ(in.joys[0].hits[0], 1);

  unplug(second);
  pump();
  EXPECT_TRUE(in.joys.empty());
  pump();  // and nothing more happens
  EXPECT_TRUE(in.joys.empty());
}

TEST(SdlSignals, CloseSignalIsReportedOnce) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    // Each back end starts afresh: this is its first signal.
    pf::SdlBackend sdl;
    pf::InputState in;
    std::string error;
    ASSERT_TRUE(sdl.start(&error)) << error;
    sdl.frame_presented();  // the game is in its frame loop, reading requests
    std::raise(sig);
    sdl.pump_events(in);
    EXPECT_TRUE(in.close_requested) << sig;
    in.close_requested = false;
    sdl.pump_events(in);
    EXPECT_FALSE(in.close_requested) << sig;
  }
}

// Before the first frame nothing needs saving, and start-up may be stuck
// waiting for the desktop to show the window: the signal ends the program.
TEST(SdlSignals, CloseSignalBeforeTheFirstFrameEndsTheProgram) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    EXPECT_EXIT(
        {
          pf::SdlBackend sdl;
          std::string error;
          if (!sdl.start(&error)) std::_Exit(3);
          std::raise(sig);
          std::_Exit(4);  // not reached
        },
        testing::KilledBySignal(sig), "")
        << sig;
  }
}

// Asked again before the game could leave: it still gets its chance to save
// (the request stands), then ends by the signal; a third ends it at once.
TEST(SdlSignals, SecondSignalGivesAGraceThirdEndsAtOnce) {
  EXPECT_EXIT(
      {
        pf::SdlBackend sdl;
        pf::InputState in;
        std::string error;
        if (!sdl.start(&error)) std::_Exit(3);
        sdl.frame_presented();
        std::raise(SIGTERM);
        std::raise(SIGTERM);
        sdl.pump_events(in);
        if (!in.close_requested) std::_Exit(5);
        for (int i = 0; i < 100; ++i) SDL_Delay(100);  // ended by then
        std::_Exit(4);
      },
      testing::KilledBySignal(SIGTERM), "");
  EXPECT_EXIT(
      {
        pf::SdlBackend sdl;
        std::string error;
        if (!sdl.start(&error)) std::_Exit(3);
        sdl.frame_presented();
        std::raise(SIGINT);
        std::raise(SIGINT);
        std::raise(SIGINT);
        std::_Exit(4);  // not reached
      },
      testing::KilledBySignal(SIGINT), "");
}

TEST(SdlSignals, IgnoredInterruptStaysIgnored) {
  struct sigaction ignore {
  }, before{}, after{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &before);
  {
    pf::SdlBackend sdl;
    std::string error;
    ASSERT_TRUE(sdl.start(&error)) << error;
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
  }
  sigaction(SIGINT, &before, nullptr);
}

TEST_F(SdlBackendTest, SleepNeverEndsEarly) {
  for (int ms : {1, 2, 5}) {
    const double before = sdl.now_precise_ms();
    const int64_t before_ms = sdl.now_ms();
    sdl.sleep_ms(ms);
    EXPECT_GE(sdl.now_precise_ms() - before, ms);
    EXPECT_GE(sdl.now_ms() - before_ms, ms - 1);
  }
}

TEST_F(SdlBackendTest, DummyDisplayOpensShowsFramesAndDropsVsync) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  ASSERT_TRUE(sdl.open_display("Orlenvault", &error)) << error;
  EXPECT_TRUE(sdl.sound_open()) << "the sound starts with the window";
  EXPECT_EQ(pf::input_state().pointer_x, 320);
  EXPECT_EQ(pf::input_state().pointer_y, 240);
  std::vector<uint32_t> frame(640 * 480, 0x00336699);
  sdl.show_frame(frame.data());
  EXPECT_TRUE(sdl.set_vsync(false));
  EXPECT_FALSE(sdl.display().vsync_on());
  EXPECT_TRUE(sdl.display().is_open());
  sdl.show_frame(frame.data());
  EXPECT_TRUE(sdl.set_vsync(true));
  EXPECT_TRUE(sdl.display().is_open());
  sdl.show_frame(frame.data());
}

// What the settings asked for and what opens: a saved size that fits the
// desktop, else the fitted one, which is then remembered as 0 x 0.
TEST(SdlDisplay, OpensAsChosen) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  const pf::WindowSize fitted = pf::fitted_window({usable.w, usable.h});
  const struct {
    pf::WindowChoice choice;
    pf::WindowSize size;  // the window's in window mode (over the desktop: not looked at)
    pf::WindowChoice kept;
  } cases[] = {
      {{false, 0, 0}, fitted, {false, 0, 0}},
      {{false, 800, 600}, {800, 600}, {false, 800, 600}},
      {{false, usable.w + 1, 600}, fitted, {false, 0, 0}},
      {{false, 100, 80}, fitted, {false, 0, 0}},
      {{true, 0, 0}, {}, {true, 0, 0}},
      {{true, 700, 500}, {}, {true, 700, 500}},
  };
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.choice.full_screen) + " " +
                             std::to_string(c.choice.width) + "x" + std::to_string(c.choice.height);
    pf::SdlDisplay display;
    display.choose(c.choice);
    std::string error;
    ASSERT_TRUE(display.open("Orlenvault", &error)) << error;
    const Uint32 flags = SDL_GetWindowFlags(display.window());
    EXPECT_EQ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP,
              c.choice.full_screen)
        << name;
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE) << name;
    pf::WindowSize size;
    SDL_GetWindowSize(display.window(), &size.w, &size.h);
    if (!c.choice.full_screen) {
      EXPECT_EQ(size, c.size) << name;
    }
    const pf::WindowChoice kept = display.current();
    EXPECT_EQ(kept.full_screen, c.kept.full_screen) << name;
    EXPECT_EQ(kept.width, c.kept.width) << name;
    EXPECT_EQ(kept.height, c.kept.height) << name;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The keys switch the real window through the back end's event pump; the
// game is not suspended and sees no key, and the settings get the window
// as the player left it.
TEST_F(SdlBackendTest, SwitchKeysMoveTheWindowBetweenDesktopAndWindow) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  sdl.choose_window({false, 0, 0});
  std::string error;
  ASSERT_TRUE(sdl.open_display("Orlenvault", &error)) << error;
  SDL_Window* window = sdl.display().window();
  const auto push = [](std::vector<SDL_Event> events) {
    for (SDL_Event& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  };
  const auto alt_enter = [&] {
    push({key_event(SDL_KEYDOWN, SDLK_LALT, 0, 0, KMOD_LALT),
          key_event(SDL_KEYDOWN, SDLK_RETURN, 0, 0, KMOD_LALT),
          key_event(SDL_KEYUP, SDLK_RETURN, 0, 0, KMOD_LALT), key_event(SDL_KEYUP, SDLK_LALT)});
  };
  const auto f11 = [&] {
    push({key_event(SDL_KEYDOWN, SDLK_F11), key_event(SDL_KEYUP, SDLK_F11)});
  };
  const auto full_screen = [&] {
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
  };
  const auto nothing_for_the_game = [&](const char* after) {
    int hits = 0, held = 0;
    for (int code = 0; code < 256; ++code) {
      hits += in.key_hits[code];
      held += in.key_held[code];
    }
    EXPECT_EQ(hits, 0) << after;
    EXPECT_EQ(held, 0) << after;
    EXPECT_FALSE(in.suspended) << after;
  };
  ASSERT_FALSE(full_screen());

  alt_enter();
  pump();
  EXPECT_TRUE(full_screen());
  EXPECT_TRUE(sdl.display().full_screen());
  nothing_for_the_game("Alt+Enter");
  pf::WindowChoice now = sdl.current_window();
  EXPECT_TRUE(now.full_screen);
  EXPECT_EQ(now.width, 0) << "the window keeps fitting the desktop";

  f11();
  pump();
  EXPECT_FALSE(full_screen());
  nothing_for_the_game("F11");
  // The player makes the window larger; leaving it for the whole desktop
  // keeps that size for the settings.
  SDL_SetWindowSize(window, 800, 600);
  pump();
  now = sdl.current_window();
  EXPECT_FALSE(now.full_screen);
  EXPECT_EQ(now.width, 800);
  EXPECT_EQ(now.height, 600);
  f11();
  pump();
  EXPECT_TRUE(full_screen());
  now = sdl.current_window();
  EXPECT_TRUE(now.full_screen);
  EXPECT_EQ(now.width, 800);
  EXPECT_EQ(now.height, 600);

  // Enter on its own is still the game's.
  push({key_event(SDL_KEYDOWN, SDLK_RETURN)});
  EXPECT_EQ(pump().key_hits[13], 1);
  EXPECT_TRUE(full_screen());
}

// A press that comes in the middle of a frame, after the frame's first look
// at the events, is seen by the very next query: the Enter that drops the
// bomb as soon as cursor down, left Control or the mouse do. An Alt+Enter
// there switches the window and drops nothing.
TEST_F(SdlBackendTest, APressDuringAFrameReachesTheNextQuery) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  sdl.choose_window({false, 0, 0});
  std::string error;
  ASSERT_TRUE(sdl.open_display("Orlenvault", &error)) << error;
  SDL_Window* window = sdl.display().window();
  const auto full_screen = [&] {
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
  };
  constexpr Uint32 D = SDL_KEYDOWN, U = SDL_KEYUP;
  const struct {
    const char* name;
    std::vector<SDL_Event> events;
    int key;        // the game key asked about, or -1 for the left button
    int hits;       // what the next query answers
    bool switches;  // the window changed between desktop and window
  } cases[] = {
      {"Enter", {key_event(D, SDLK_RETURN)}, pf::key_enter, 1, false},
      {"Enter let go at once",
       {key_event(D, SDLK_RETURN), key_event(U, SDLK_RETURN)},
       pf::key_enter,
       1,
       false},
      {"keypad Enter", {key_event(D, SDLK_KP_ENTER)}, pf::key_enter, 1, false},
      {"cursor down", {key_event(D, SDLK_DOWN)}, pf::key_down, 1, false},
      {"left Control", {key_event(D, SDLK_LCTRL, 0, 0, KMOD_LCTRL)}, pf::key_lcontrol, 1, false},
      {"left button", {button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 320, 240)}, -1, 1, false},
      {"Alt+Enter",
       {key_event(D, SDLK_LALT, 0, 0, KMOD_LALT), key_event(D, SDLK_RETURN, 0, 0, KMOD_LALT),
        key_event(U, SDLK_RETURN, 0, 0, KMOD_LALT), key_event(U, SDLK_LALT)},
       pf::key_enter,
       0,
       true},
  };
  for (const auto& c : cases) {
    // The frame's first look at the events: nothing there yet.
    pf::flush_keys();
    pf::flush_mouse();
    ASSERT_EQ(pf::key_hit(pf::key_escape), 0) << c.name;
    const bool was_full = full_screen();
    for (SDL_Event e : c.events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    const int hits = c.key < 0 ? pf::mouse_hit(1) : pf::key_hit(c.key);
    EXPECT_EQ(hits, c.hits) << c.name;
    EXPECT_EQ(full_screen() != was_full, c.switches) << c.name;
    // Let go, for the next case.
    SDL_Event up = c.key < 0 ? button_event(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 320, 240)
                             : key_event(U, c.events.front().key.keysym.sym);
    ASSERT_EQ(SDL_PushEvent(&up), 1) << SDL_GetError();
  }
}

TEST_F(SdlBackendTest, NoDesktopMeansNoDisplay) {
  // What a user without a desktop has: nothing asked of SDL, nowhere to show.
  struct Var {
    const char* name;
    std::string value;
    bool set;
  };
  std::vector<Var> saved;
  for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    saved.push_back({name, v ? v : "", v != nullptr});
    unsetenv(name);
  }
  std::string error;
  EXPECT_FALSE(sdl.open_display("Orlenvault", &error));
  EXPECT_FALSE(sdl.sound_open()) << "nothing else starts without a window";
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_FALSE(sdl.display().is_open());
  for (const Var& v : saved) {
    if (v.set) setenv(v.name, v.value.c_str(), 1);
  }
}

}  // namespace
