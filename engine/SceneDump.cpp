// Text dump of node trees.
#include "engine/SceneDump.h"

#include <cmath>
#include <cstdio>

#include "engine/Node.h"
#include "engine/Transition.h"

namespace eng {

namespace {

// Formats a coordinate or factor for the dump: 2.004 lies within 0.005 of 2 and prints as "2",
// while 2.5 prints as "2.50".
std::string number(float v) {
    char buf[32];
    // Whole numbers print without decimals; others with up to two.
    if (std::fabs(v - std::round(v)) < 0.005f) {
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(std::round(v)));
    } else {
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    }
    std::string s = buf;
    // A tiny negative such as -0.001 rounds to negative zero, which printf writes as "-0".
    if (s == "-0") s = "0";
    return s;
}

// Counts the node itself plus its descendants, whether or not these are visible, since hiding a
// node drops its whole subtree from the dump.
int countNodes(const Node* node) {
    int count = 1;
    for (const Node* child : node->getChildren())
        count += countNodes(child);
    return count;
}

// `leftOut` is null to print every node, else it counts the hidden subtrees' nodes left out.
void dumpNode(const Node* node, int depth, std::string& out, int* leftOut) {
    // A hidden node ends the walk here, so visible children below it are dropped too. One with two
    // children and one grandchild adds 4.
    if (leftOut != nullptr && !node->isVisible()) {
        *leftOut += countNodes(node);
        return;
    }
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += node->describe();
    const std::string common = describeCommon(node);
    if (!common.empty()) out += " " + common;
    out += "\n";
    for (const Node* child : node->getChildren())
        dumpNode(child, depth + 1, out, leftOut);
    // A transition's incoming scene is printed after its children and at their depth, as if it
    // were one more child.
    if (auto* transition = dynamic_cast<const TransitionScene*>(node)) {
        if (Scene* in = transition->getInScene()) dumpNode(in, depth + 1, out, leftOut);
    }
}

}  // namespace

std::string describeCommon(const Node* node) {
    std::string s = "pos=(" + number(node->getPositionX()) + "," + number(node->getPositionY()) + ")";
    if (node->getLocalZOrder() != 0) s += " z=" + std::to_string(node->getLocalZOrder());
    if (node->getTag() != Node::kInvalidTag) s += " tag=" + std::to_string(node->getTag());
    if (!node->getName().empty()) s += " name=\"" + node->getName() + "\"";
    // The tests compare raw values and only the output is rounded, so a scale of 1.001 still
    // appears, as "scale=1".
    if (node->getScaleX() != 1.f || node->getScaleY() != 1.f) {
        s += node->getScaleX() == node->getScaleY()
                 ? " scale=" + number(node->getScaleX())
                 : " scale=(" + number(node->getScaleX()) + "," + number(node->getScaleY()) + ")";
    }
    if (node->getRotation() != 0.f) s += " rot=" + number(node->getRotation());
    if (node->getOpacity() != 255) s += " opacity=" + std::to_string(node->getOpacity());
    if (!node->isVisible()) s += " hidden";
    return s;
}

std::string dumpTree(const Node* root) {
    std::string out;
    if (root) dumpNode(root, 0, out, nullptr);
    return out;
}

std::string dumpVisibleTree(const Node* root, int& leftOut) {
    std::string out;
    // Reset on each call, so counts do not add up across dumps; a null root gives an empty text
    // and 0.
    leftOut = 0;
    if (root) dumpNode(root, 0, out, &leftOut);
    return out;
}

}  // namespace eng
