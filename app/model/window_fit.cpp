#include "app/model/window_fit.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace telvarin {

namespace {

// Right and bottom exclusive, wide enough for an int position plus an int size.
struct Box {
  int64_t Left, Top, Right, Bottom;
  int64_t Width() const { return Right - Left; }
  int64_t Height() const { return Bottom - Top; }
};

Box ToBox(const WindowRect& r) {
  return {r.X, r.Y, int64_t{r.X} + r.Width, int64_t{r.Y} + r.Height};
}

WindowRect ToRect(const Box& b) {
  return {static_cast<int>(b.Left), static_cast<int>(b.Top), static_cast<int>(b.Width()), static_cast<int>(b.Height())};
}

// Areas reach 2^64: compared as doubles.
double Overlap(const Box& a, const Box& b) {
  const int64_t w = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
  const int64_t h = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
  return w > 0 && h > 0 ? static_cast<double>(w) * static_cast<double>(h) : 0.0;
}

// Whether the screens together cover the box: the screens' edges cut it
// into cells that lie wholly inside or outside each screen.
bool Covered(const Box& b, const std::vector<Box>& screens) {
  std::vector<int64_t> xs{b.Left, b.Right}, ys{b.Top, b.Bottom};
  for (const Box& s : screens) {
    for (int64_t x : {s.Left, s.Right})
      if (x > b.Left && x < b.Right) xs.push_back(x);
    for (int64_t y : {s.Top, s.Bottom})
      if (y > b.Top && y < b.Bottom) ys.push_back(y);
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  for (size_t i = 0; i + 1 < xs.size(); ++i)
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
      const int64_t x = xs[i], y = ys[j];
      const bool inside = std::any_of(screens.begin(), screens.end(), [&](const Box& s) {
        return x >= s.Left && x < s.Right && y >= s.Top && y < s.Bottom;
      });
      if (!inside) return false;
    }
  return true;
}

// Shrunk to the screen where larger, then moved onto it.
Box OnScreen(const Box& b, const Box& screen) {
  const int64_t w = std::min(b.Width(), screen.Width());
  const int64_t h = std::min(b.Height(), screen.Height());
  const int64_t x = std::clamp(b.Left, screen.Left, screen.Right - w);
  const int64_t y = std::clamp(b.Top, screen.Top, screen.Bottom - h);
  return {x, y, x + w, y + h};
}

// None when the box has no area or lies on no screen.
std::optional<Box> Place(const WindowRect& r, const std::vector<Box>& screens, int minWidth, int minHeight) {
  if (r.Width <= 0 || r.Height <= 0) return std::nullopt;
  const Box b = ToBox({r.X, r.Y, std::max(r.Width, minWidth), std::max(r.Height, minHeight)});
  if (Covered(b, screens)) return b;
  const Box* best = nullptr;
  double most = 0;
  for (const Box& s : screens)
    if (const double o = Overlap(b, s); o > most) {
      most = o;
      best = &s;
    }
  if (!best) return std::nullopt;
  return OnScreen(b, *best);
}

}  // namespace

WindowRect FitWindow(const WindowRect& wanted, const std::vector<WindowRect>& screens, const WindowRect& fallback,
                     int minWidth, int minHeight) {
  std::vector<Box> usable;
  for (const WindowRect& s : screens)
    if (s.Width > 0 && s.Height > 0) usable.push_back(ToBox(s));
  if (usable.empty()) return fallback;
  if (const std::optional<Box> b = Place(wanted, usable, minWidth, minHeight)) return ToRect(*b);
  if (const std::optional<Box> b = Place(fallback, usable, minWidth, minHeight)) return ToRect(*b);
  // A fallback off the screens too: its size, at the primary screen's corner.
  const Box& primary = usable.front();
  const int64_t w = fallback.Width > 0 ? std::max(fallback.Width, minWidth) : primary.Width();
  const int64_t h = fallback.Height > 0 ? std::max(fallback.Height, minHeight) : primary.Height();
  return ToRect(OnScreen({primary.Left, primary.Top, primary.Left + w, primary.Top + h}, primary));
}

}  // namespace telvarin
