/*
 * Installs the component library's quiet defaults as the outside facilities.
 */
#include "components/system.h"
#include "tests/support/sandbox.h"

namespace telvarin::test {

void UseQuietFacilities() { UseQuietDefaults(); }

}  // namespace telvarin::test
