// SPDX-License-Identifier: MIT
#include "base/assets.h"

#include "assets/embedded.h"
#include "base/sound.h"
#include "platform/resources.h"

pf::ImageRef logo_img;
pf::ImageRef ptr_img;
pf::ImageRef ship_img;
pf::ImageRef bomb_img;
pf::FontRef game_font;
pf::ImageRef grab_pause;
pf::ImageRef grab_title;

int32_t register_assets() {
  // Only these six names are registered, and a name the build did not embed is skipped without an
  // error.
  for (const char* name :
       {RES_MAKER_LOGO, RES_GAME_FONT, RES_POINTER, RES_TITLE_LOGO, RES_SHIP, RES_BOMB}) {
    if (const EmbeddedFile* file = find_embedded(name))
      pf::register_resource(file->name, file->bytes, file->size);
  }
  return 0;
}

int32_t load_assets() {
  // This runs after register_assets, because an "embed::" name opens only what register_assets has
  // registered.
  game_font = pf::load_font("embed::" RES_GAME_FONT, 30, 4);
  pf::set_font(game_font);
  logo_img = pf::load_image("embed::" RES_TITLE_LOGO, pf::img_auto);
  ptr_img = pf::load_image("embed::" RES_POINTER, pf::img_auto);
  ship_img = pf::load_image("embed::" RES_SHIP, pf::img_auto);
  bomb_img = pf::load_image("embed::" RES_BOMB, pf::img_auto);
  // This centres the title logo's handle, and it is skipped when the load gave a null picture.
  if (logo_img) pf::mid_handle(*logo_img);
  load_sounds();
  return 0;
}
