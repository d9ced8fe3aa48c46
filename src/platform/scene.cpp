/*
 * Stores the display tree in reusable slots and hands out handles made of a slot index and a
 * generation. A slot gets a fresh generation whenever it is taken, so handles to its former node
 * fail the alive check. New nodes start under the stage, and moving or destroying them keeps two
 * links in step: the parent in the child and the child in the parent's list. The order of that
 * list is the draw order, which forEach follows and hitTest relies on.
 */
#include "platform/scene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace hs {

// The stage has no parent, which is what ends the upward walk in shown.
Scene::Scene() { stage_ = allocate(NodeKind::Group, "stage"); }

NodeId Scene::allocate(NodeKind kind, std::string name) {
  std::uint32_t index;
  if (!freeList_.empty()) {
    index = freeList_.back();
    freeList_.pop_back();
    nodes_[index] = Node{};
  } else {
    index = static_cast<std::uint32_t>(nodes_.size());
    nodes_.emplace_back();
  }
  Node& n = nodes_[index];
  n.kind = kind;
  n.name = std::move(name);
  // Generations start at 1. If slot 5 held generation 9 and is reused with 12, the handle {5, 9}
  // no longer matches.
  n.self = NodeId{index, nextGen_++};
  ++live_;
  return n.self;
}

bool Scene::alive(NodeId id) const {
  // A freed slot has generation 0 too, so without the first test a handle {3, 0} would match a
  // freed slot 3.
  return id.gen != 0 && id.index < nodes_.size() && nodes_[id.index].self.gen == id.gen;
}

void Scene::stale([[maybe_unused]] NodeId id) const {
#ifndef NDEBUG
  const auto dead = deadNames_.find(id.gen);
  if (dead == deadNames_.end()) return;  // never named an object: an unset handle
  std::fprintf(stderr, "display object '%s' used after it was destroyed\n", dead->second.c_str());
  std::abort();
#endif
}

Node& Scene::operator[](NodeId id) {
  if (alive(id)) return nodes_[id.index];
  stale(id);
  // Reset on every use, so an earlier stray write is not read back.
  scratch_ = Node{};
  return scratch_;
}

const Node& Scene::operator[](NodeId id) const {
  static const Node none{};
  if (alive(id)) return nodes_[id.index];
  stale(id);
  return none;
}

NodeId Scene::newImage(const std::string& image, double width, double height, std::string name) {
  NodeId id = allocate(NodeKind::Image, std::move(name));
  Node& n = nodes_[id.index];
  n.image = image;
  // Later changes of the flag leave this node alone until setImage.
  n.repeat = repeatNew_;
  n.width = width;
  n.height = height;
  n.parent = stage_;
  nodes_[stage_.index].children.push_back(id);
  return id;
}

NodeId Scene::newGroup(std::string name) {
  NodeId id = allocate(NodeKind::Group, std::move(name));
  nodes_[id.index].parent = stage_;
  nodes_[stage_.index].children.push_back(id);
  return id;
}

void Scene::detach(NodeId id) {
  Node& n = nodes_[id.index];
  if (!alive(n.parent)) return;
  auto& siblings = nodes_[n.parent.index].children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
  n.parent = NodeId{};
}

void Scene::insert(NodeId group, NodeId child) {
  if (!alive(group) || !alive(child) || group == child) return;
  if (nodes_[group.index].kind != NodeKind::Group) return;
  // Detaching first keeps the child in one list; inserting into its present group moves it to the
  // end.
  detach(child);
  nodes_[child.index].parent = group;
  nodes_[group.index].children.push_back(child);
}

void Scene::destroyTree(NodeId id) {
  // Copy: destroying members edits nothing of this list, but keep it simple and safe.
  std::vector<NodeId> members = nodes_[id.index].children;
  // Members go first, so the listener hears of them before their group.
  for (NodeId c : members)
    if (alive(c)) destroyTree(c);
  // Runs while the handle is still alive, so the listener can read the node.
  if (onDestroy_) onDestroy_(id);
  Node& n = nodes_[id.index];
#ifndef NDEBUG
  deadNames_[n.self.gen] = n.name;
#endif
  n.self.gen = 0;
  n.children.clear();
  n.onTap = nullptr;
  freeList_.push_back(id.index);
  --live_;
}

void Scene::destroy(NodeId id) {
  if (!alive(id) || id == stage_) return;
  detach(id);
  destroyTree(id);
}

void Scene::toFront(NodeId id) {
  if (!alive(id) || id == stage_) return;
  NodeId parent = nodes_[id.index].parent;
  if (!alive(parent)) return;
  auto& siblings = nodes_[parent.index].children;
  auto it = std::find(siblings.begin(), siblings.end(), id);
  // Moving b in [a, b, c, d] gives [a, c, d, b]; the others keep their order.
  if (it != siblings.end()) std::rotate(it, it + 1, siblings.end());
}

void Scene::setImage(NodeId id, const std::string& image) {
  if (!alive(id)) return;
  Node& n = nodes_[id.index];
  n.image = image;
  n.repeat = repeatNew_;
}

NodeId Scene::member(NodeId group, int k) const {
  if (!alive(group)) return NodeId{};
  const auto& c = nodes_[group.index].children;
  if (k < 1 || k > static_cast<int>(c.size())) return NodeId{};
  return c[k - 1];
}

int Scene::memberCount(NodeId group) const {
  return alive(group) ? static_cast<int>(nodes_[group.index].children.size()) : 0;
}

// Hidden nodes are visited too, but not the stage. The visitor must not change the tree, whose
// child lists are being iterated.
void Scene::forEach(const std::function<void(const Node&, int)>& visit) const {
  struct Walker {
    const Scene& s;
    const std::function<void(const Node&, int)>& f;
    void walk(NodeId id, int depth) const {
      const Node& n = s.nodes_[id.index];
      f(n, depth);
      for (NodeId c : n.children) walk(c, depth + 1);
    }
  };
  Walker w{*this, visit};
  for (NodeId c : nodes_[stage_.index].children) w.walk(c, 0);
}

bool Scene::shown(const Node& n) const {
  const Node* p = &n;
  while (true) {
    if (!p->visible) return false;
    if (!alive(p->parent)) return true;
    p = &nodes_[p->parent.index];
  }
}

NodeId Scene::hitTest(double x, double y) const {
  NodeId found;
  forEach([&](const Node& n, int) {
    if (!n.onTap || n.kind != NodeKind::Image) return;
    // Rotation and scale are ignored and edges count: a width of 40 at x = 100 takes 80 to 120.
    // Later hits overwrite earlier ones, leaving the topmost.
    double hw = n.width / 2, hh = n.height / 2;
    if (x >= n.x - hw && x <= n.x + hw && y >= n.y - hh && y <= n.y + hh && shown(n)) found = n.self;
  });
  return found;
}

}  // namespace hs
