// Text dump of a node tree, one node per line indented by depth, children in draw order; for test
// assertions and debugging.
#pragma once

#include <string>

namespace eng {

class Node;

// Each line: describe() then the common facts, e.g.
//   Sprite frame="Hero.png" pos=(480,320) z=2 tag=7 hidden
std::string dumpTree(const Node* root);
// The same without hidden nodes and everything below them; `leftOut` counts the nodes not printed.
std::string dumpVisibleTree(const Node* root, int& leftOut);
// The common facts of one node (no class part).
std::string describeCommon(const Node* node);

}  // namespace eng
