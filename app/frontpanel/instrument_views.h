// The run-mode views of the instruments: the recorders' control bars,
// context menus and file dialogs, and the oscilloscope's and analyser's
// controls. Registered with the standard element views.
#pragma once

namespace telvarin {

void RegisterRecorderViews();
void RegisterScopeViews();
// The stopwatch's and the table's context menus.
void RegisterClockViews();

}  // namespace telvarin
