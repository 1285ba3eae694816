// SPDX-License-Identifier: MIT
// Linux and the browser: SIGINT keeps its usual meaning for a headless run.
#include "platform/console_break.h"

namespace pf {

void catch_console_break() {}
bool take_console_break() {
  return false;
}
int console_break_status() {
  return 130;  // what a shell reports for a run ended by SIGINT
}

}  // namespace pf
