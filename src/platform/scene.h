#pragma once
// The display list: a tree of groups and image rectangles, drawn depth first in
// child order. Positions are centres in logical screen units (480 x 320, y down).

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace hs {

/// Handle to a display object. A destroyed object's handles become stale.
/// @warning Reading or writing through a stale handle is a bug: debug and
/// sanitizer builds stop with the object's name; release builds read and write a
/// scratch node, so a late write does nothing.
struct NodeId {
  std::uint32_t index = 0;
  std::uint32_t gen = 0;  // 0 never names a live node
  bool valid() const { return gen != 0; }
  friend bool operator==(NodeId, NodeId) = default;
};

enum class NodeKind { Group, Image };

struct Node {
  NodeKind kind = NodeKind::Image;
  std::string name;  // the game's own name, for dumps and messages
  double x = 0, y = 0;
  double width = 0, height = 0;
  double rotation = 0;  // degrees, clockwise on screen
  double alpha = 1;
  bool visible = true;
  double xScale = 1, yScale = 1;  // -1 mirrors / flips
  std::string image;
  double texScaleX = 1, texScaleY = 1;  // one copy of the image covers size * scale
  bool repeat = false;                  // tiled fill, fixed when the image is given
  std::function<void()> onTap;

  // Tree links, kept by Scene.
  NodeId self;
  NodeId parent;
  std::vector<NodeId> children;
};

class Scene {
 public:
  Scene();

  NodeId stage() const { return stage_; }

  /// Appends a new image rectangle to the stage, above everything drawn so far.
  NodeId newImage(const std::string& image, double width, double height, std::string name = {});
  NodeId newGroup(std::string name);

  /// Moves `child` to the end of `group` (its top).
  void insert(NodeId group, NodeId child);
  /// Removes the node (and a group's members) from the tree at once.
  void destroy(NodeId id);
  bool alive(NodeId id) const;

  Node& operator[](NodeId id);
  const Node& operator[](NodeId id) const;

  /// Moves a node to the end of its parent's children.
  void toFront(NodeId id);

  /// "Textures given from now on repeat": later setImage calls take this wrap.
  void setTextureRepeat(bool on) { repeatNew_ = on; }
  bool textureRepeat() const { return repeatNew_; }
  void setImage(NodeId id, const std::string& image);

  /// Member k (1-based) of a group, or a stale handle outside 1..n.
  NodeId member(NodeId group, int k) const;
  int memberCount(NodeId group) const;

  /// Visits live nodes depth first in draw order; `visit(node, depth)`.
  void forEach(const std::function<void(const Node&, int)>& visit) const;

  /// Topmost shown object with a tap handler whose rectangle holds the point,
  /// or a stale handle. An object inside a hidden group is not shown.
  NodeId hitTest(double x, double y) const;

  /// Called before a node is destroyed (the physics world drops its body).
  void setDestroyListener(std::function<void(NodeId)> fn) { onDestroy_ = std::move(fn); }

  std::size_t liveCount() const { return live_; }

 private:
  NodeId allocate(NodeKind kind, std::string name);
  void detach(NodeId id);
  void destroyTree(NodeId id);
  bool shown(const Node& n) const;
  void stale(NodeId id) const;

  std::deque<Node> nodes_;  // stable addresses: callers may hold a Node& across creations
  std::vector<std::uint32_t> freeList_;
  NodeId stage_;
  bool repeatNew_ = false;
  std::size_t live_ = 0;
  std::uint32_t nextGen_ = 1;
  Node scratch_;
#ifndef NDEBUG
  std::unordered_map<std::uint32_t, std::string> deadNames_;  // by generation, to name a stale handle
#endif
  std::function<void(NodeId)> onDestroy_;
};

}  // namespace hs
