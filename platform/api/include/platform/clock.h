// SPDX-License-Identifier: MIT
#pragma once
// The millisecond clock.

namespace pf {

int millisecs();     // milliseconds since the platform started
void delay(int ms);  // waits ms milliseconds

}  // namespace pf
