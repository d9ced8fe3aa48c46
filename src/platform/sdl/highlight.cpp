#include "platform/sdl/highlight.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace hs {
namespace {

constexpr double kMargin = 6;   // the ring stands this far outside the button
constexpr double kCorner = 12;  // a corner piece, in logical units

}  // namespace

void drawHighlight(SDL_Renderer* r, TextureCache& textures, const Highlight& h, const View& view, double seconds) {
  SDL_Texture* tex = textures.get(kFocusRingImage).texture;
  const double s = view.scale;
  const float x0 = static_cast<float>((h.x - h.w / 2 - kMargin - view.originX) * s);
  const float y0 = static_cast<float>((h.y - h.h / 2 - kMargin - view.originY) * s);
  const float w = static_cast<float>((h.w + 2 * kMargin) * s), hh = static_cast<float>((h.h + 2 * kMargin) * s);
  const auto alpha = static_cast<Uint8>(255 * (0.85 + 0.15 * std::sin(seconds * 5)));
  if (!tex) {
    // The image is missing (reported once): a plain outline still shows the focus.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 255, 214, 90, alpha);
    const SDL_FRect box{x0, y0, w, hh};
    SDL_RenderDrawRectF(r, &box);
    return;
  }
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  SDL_SetTextureAlphaMod(tex, alpha);
  const int cs = tw / 3;  // the source is three corner widths wide
  const float c = static_cast<float>(std::min({kCorner * s, static_cast<double>(w) / 2, static_cast<double>(hh) / 2}));
  const int sx[] = {0, cs, tw - cs, tw}, sy[] = {0, cs, th - cs, th};
  const float dx[] = {x0, x0 + c, x0 + w - c, x0 + w}, dy[] = {y0, y0 + c, y0 + hh - c, y0 + hh};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1) continue;  // the middle is clear: the button shows through
      const SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
      const SDL_FRect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
      SDL_RenderCopyF(r, tex, &src, &dst);
    }
}

}  // namespace hs
