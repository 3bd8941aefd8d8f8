/*
 * Turns Qt's screens into WindowRects of their available geometry, primary first, for FitWindow,
 * and hands the fitted result back as a QRect.
 */
#include "app/window_screens.h"

#include <QGuiApplication>
#include <QScreen>

namespace telvarin {

std::vector<WindowRect> AvailableScreens() {
  std::vector<WindowRect> screens;
  const QScreen* primary = QGuiApplication::primaryScreen();
  auto add = [&](const QScreen* s) {
    const QRect r = s->availableGeometry();
    screens.push_back({r.x(), r.y(), r.width(), r.height()});
  };
  // With no primary screen only the others are listed, and the list can be empty.
  if (primary) add(primary);
  for (const QScreen* s : QGuiApplication::screens())
    if (s != primary) add(s);
  return screens;
}

QRect FitToScreens(const WindowRect& wanted, const WindowRect& fallback, int minWidth, int minHeight) {
  const WindowRect r = FitWindow(wanted, AvailableScreens(), fallback, minWidth, minHeight);
  return QRect(r.X, r.Y, r.Width, r.Height);
}

}  // namespace telvarin
