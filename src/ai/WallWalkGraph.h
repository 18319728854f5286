#pragma once
#include <optional>

#include "ai/MapGraph.h"

// The path graph of characters that pass through rock: the walk graph, plus rows of nodes on
// the rock over every footing (and beside it), joined side to side and left by drops wherever
// such a node stands over a cell that is not rock.
class WallWalkGraph : public MapGraph {
  public:
    WallWalkGraph(const BitmapData& bitmap, std::optional<Pixel> exit);

  protected:
    void connectNodes(std::span<const uint32_t> pixels) override;

  private:
    // [row * width + column]: the nodes the rock pass put there.
    std::vector<char> isNew;

    void placeRockNodes(std::span<const uint32_t> pixels);
    void connectRockNodes(std::span<const uint32_t> pixels);
};
