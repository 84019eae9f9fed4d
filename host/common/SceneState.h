// SceneState.h — a digest of what the game shows and where, the same in every build.
//
// Every node of the running scene (its kind, order, tag, visibility, opacity, position,
// turn, scales and size, a label's text; the host's notices left out) and the random
// generator's state, numbers by their bits: a page and the native program that replays its
// recording can tell whether they ended in exactly the same state. Depends on Digest.h, the
// engine's nodes and random generator.
#pragma once

#include <string>

namespace eng {
class Node;
}

namespace host {

class Digest;

/// How a node's decimals go into a digest: by their shortest text (the run report's, whose
/// text differs between standard libraries), or by their bits (the same everywhere).
enum class DigestedNumbers { Text, Bits };

/// Adds `node` and all it holds (the host's notices left out) to `digest`.
void addSceneNodes(const eng::Node& node, Digest& digest, DigestedNumbers numbers);

/// The digest of the running scene (numbers by their bits) and the random generator, as 16
/// hexadecimal digits.
std::string sceneStateDigest();

}  // namespace host
