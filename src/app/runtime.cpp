#include "app/runtime.h"

#include "app/frame.h"
#include "creatures/hits.h"
#include "game/game.h"
#include "menus/screens.h"
#include "player/controls.h"

namespace hs {

void Runner::touch(const InputEvent& e) {
  onTouchFocus(focus_, e);
  if (e.phase == "began") pressed_[e.finger] = g_.scene.hitTest(e.x, e.y);
  onTouch(g_, e);
  if (e.phase == "ended") {
    auto it = pressed_.find(e.finger);
    NodeId began = it != pressed_.end() ? it->second : NodeId{};
    if (it != pressed_.end()) pressed_.erase(it);
    // A tap is a touch that begins and ends on the same object, as on a phone.
    NodeId target = g_.scene.hitTest(e.x, e.y);
    if (target.valid() && target == began) {
      auto handler = g_.obj(target).onTap;  // a copy: the handler may destroy its own button
      if (handler) handler();
    }
  }
}

void Runner::deliver(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::Touch:
      touch(e);
      break;
    case InputEvent::Type::Tap:
      touch(InputEvent::touch("began", e.x, e.y, e.finger));
      touch(InputEvent::touch("ended", e.x, e.y, e.finger));
      break;
    case InputEvent::Type::Key: {
      onKeyGameplay(g_, e);
      bool handled = onKeyMenus(g_, e);
      if (!handled) handled = onKeyFocus(g_, focus_, e);
      // Unhandled, the back key on the title leaves the game, as on a phone.
      if (!handled && e.key == "back" && e.phase == "down" && g_.gameState == kTitle) g_.host.quit();
      break;
    }
    case InputEvent::Type::Suspend:
      onSystemEvent(g_, e);
      break;
  }
}

void Runner::frame(const std::vector<InputEvent>& events) {
  ++g_.tick;
  g_.ads.poll();
  for (const InputEvent& e : events) deliver(e);
  onFrame(g_);
  settleFocus(g_, focus_);
}

void Runner::physics() {
  if (!g_.physics.running()) return;
  contacts_.clear();
  g_.physics.step(contacts_);
  for (const Contact& c : contacts_) onCollision(g_, c);
}

}  // namespace hs
