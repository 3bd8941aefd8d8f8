// Measures front-panel pictures with Qt's image readers.
#pragma once

namespace telvarin {
void InstallPictureSizeReader();
}
