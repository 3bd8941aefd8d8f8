#include "app/frontpanel/instrument_views.h"

namespace telvarin {

void RegisterRecorderViews() {}

}  // namespace telvarin
