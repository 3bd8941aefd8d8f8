#include "app/frontpanel/instrument_views.h"

namespace telvarin {

void RegisterScopeViews() {}

}  // namespace telvarin
