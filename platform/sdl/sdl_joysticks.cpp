// SPDX-License-Identifier: MIT
#include "sdl/sdl_joysticks.h"

#include "platform/input.h"

namespace pf {

// The build fails if SDL's controller D-pad numbers stop matching the game's, because controller
// button numbers reach press unchanged and hat directions reuse the game's numbers.
static_assert(SDL_CONTROLLER_BUTTON_DPAD_UP == joy_dpad_up &&
              SDL_CONTROLLER_BUTTON_DPAD_DOWN == joy_dpad_down &&
              SDL_CONTROLLER_BUTTON_DPAD_LEFT == joy_dpad_left &&
              SDL_CONTROLLER_BUTTON_DPAD_RIGHT == joy_dpad_right);

// Closes whatever is still open without telling any InputState; close_all is the way that also
// reports each removal to the game.
SdlJoysticks::~SdlJoysticks() {
  for (Device& d : devices_) {
    if (d.pad) SDL_GameControllerClose(d.pad);
    if (d.stick) SDL_JoystickClose(d.stick);
  }
}

// Each call removes the last device, which is always found, so the loop shrinks the list by one
// until it is empty.
void SdlJoysticks::close_all(InputState& in) {
  while (!devices_.empty()) remove(devices_.back().id, in);
}

SdlJoysticks::Device* SdlJoysticks::find(SDL_JoystickID id) {
  for (Device& d : devices_) {
    if (d.id == id) return &d;
  }
  return nullptr;
}

// Takes a device index, not an instance id; the game hears of the device only once something
// opened, as a mapped pad or else as a plain joystick.
void SdlJoysticks::add(int device_index, InputState& in) {
  // A pad SDL knows announces itself twice (as a joystick and as a
  // controller): the second announcement finds the device already open.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
  if (id < 0 || find(id)) return;
  Device d;
  d.id = id;
  if (SDL_IsGameController(device_index)) d.pad = SDL_GameControllerOpen(device_index);
  if (!d.pad) d.stick = SDL_JoystickOpen(device_index);
  if (!d.pad && !d.stick) return;
  devices_.push_back(d);
  in.joy_added(id);
}

// An id that is not open, such as the second removal announcement of a pad, changes nothing.
void SdlJoysticks::remove(SDL_JoystickID id, InputState& in) {
  for (auto it = devices_.begin(); it != devices_.end(); ++it) {
    if (it->id != id) continue;
    if (it->pad) SDL_GameControllerClose(it->pad);
    if (it->stick) SDL_JoystickClose(it->stick);
    devices_.erase(it);
    in.joy_removed(id);
    return;
  }
}

// Adds a hit to every JoyState with this id; button numbers outside its hits array are dropped.
void SdlJoysticks::press(InputState& in, SDL_JoystickID id, int button) {
  for (JoyState& j : in.joys) {
    if (j.id == id && button >= 0 && button < static_cast<int>(j.hits.size())) ++j.hits[button];
  }
}

// Copies both stored axes, so the one that did not move keeps its last value in the game's state.
void SdlJoysticks::update_axes(const Device& d, InputState& in) {
  for (JoyState& j : in.joys) {
    if (j.id == d.id) {
      j.x = d.stick_x;
      j.y = d.stick_y;
    }
  }
}

// Returns false only for events that are not about joysticks or controllers.
bool SdlJoysticks::handle(const SDL_Event& e, InputState& in) {
  switch (e.type) {
    case SDL_JOYDEVICEADDED:
    case SDL_CONTROLLERDEVICEADDED:
      add(e.jdevice.which, in);  // a device index
      return true;
    case SDL_JOYDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMOVED:
      remove(e.jdevice.which, in);  // an instance id
      return true;

    // A mapped pad also sends raw joystick events: only its controller
    // events count, so each of its presses is seen once. The mapping's
    // D-pad buttons are the game's own numbers for it.
    case SDL_CONTROLLERBUTTONDOWN: {
      Device* d = find(e.cbutton.which);
      if (d && d->pad) press(in, d->id, e.cbutton.button);
      return true;
    }
    // Releases are swallowed: the game counts presses only.
    case SDL_CONTROLLERBUTTONUP:
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      Device* d = find(e.caxis.which);
      if (!d || !d->pad) return true;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        d->stick_x = axis_value(e.caxis.value);
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        d->stick_y = axis_value(e.caxis.value);
      else
        return true;
      update_axes(*d, in);
      return true;
    }

    case SDL_JOYBUTTONDOWN: {
      Device* d = find(e.jbutton.which);
      if (d && d->stick) press(in, d->id, e.jbutton.button);
      return true;
    }
    case SDL_JOYBUTTONUP:
      return true;
    case SDL_JOYAXISMOTION: {
      Device* d = find(e.jaxis.which);
      if (!d || !d->stick) return true;
      // On a plain joystick, axes 0 and 1 are taken as the stick's x and y; any other axis is
      // ignored.
      if (e.jaxis.axis == 0)
        d->stick_x = axis_value(e.jaxis.value);
      else if (e.jaxis.axis == 1)
        d->stick_y = axis_value(e.jaxis.value);
      else
        return true;
      update_axes(*d, in);
      return true;
    }
    case SDL_JOYHATMOTION: {
      Device* d = find(e.jhat.which);
      if (!d || !d->stick || e.jhat.hat != 0) return true;
      // Each direction newly pressed counts as the mapped pad's D-pad button.
      const struct {
        Uint8 bit;
        int button;
      } dirs[] = {{SDL_HAT_UP, joy_dpad_up},
                  {SDL_HAT_DOWN, joy_dpad_down},
                  {SDL_HAT_LEFT, joy_dpad_left},
                  {SDL_HAT_RIGHT, joy_dpad_right}};
      for (const auto& dir : dirs) {
        // Only directions absent from the last hat value count: going from up to up-right presses
        // joy_dpad_right once, and up, still held, gives no new press.
        if ((e.jhat.value & dir.bit) && !(d->hat & dir.bit)) press(in, d->id, dir.button);
      }
      d->hat = e.jhat.value;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace pf
