#include "tests/support/sandbox.h"

namespace telvarin::test {

// Programs without the component library have no outside facilities.
void UseQuietFacilities() {}

}  // namespace telvarin::test
