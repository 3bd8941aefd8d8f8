// The picture element's properties: a picture file chooser alone. A file
// the element refuses is reported in a message box and changes nothing.
#pragma once

#include <memory>

#include "app/dialogs/dialog_host.h"

namespace telvarin {

std::unique_ptr<DialogView> MakePictureChooserView(DialogModel& model, QWidget* parent);

}  // namespace telvarin
