# SPDX-License-Identifier: MIT
# The fuzz targets, each as NAME:LIBRARY: NAME_fuzz.cpp is the target, corpus/NAME
# its committed inputs, LIBRARY what it links against.
set(OV_FUZZ_TARGETS
  decode_png:ov_render
  decode_vorbis:ov_audio
  best_score:ov_game
  timeline:ov_runner
  runner_args:ov_runner
  settings:ov_game
  recording:ov_game)
