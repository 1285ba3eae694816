// SPDX-License-Identifier: MIT
#include "platform/clock.h"

#include "backend/backend.h"

namespace pf {

int millisecs() {
  return static_cast<int>(backend().now_ms());
}

// Zero or negative waits return at once, without reaching the back end.
void delay(int ms) {
  if (ms > 0) backend().sleep_ms(ms);
}

}  // namespace pf
