// Stand-in internals shared by the document module's sources.
#pragma once

namespace zh {

// The next object runtime serial, consumed (process-wide counter from 1).
unsigned int TakeObjectSerial();

}  // namespace zh
