# The path graphs (library vgraph): built from a layout bitmap alone, so their tests link
# nothing of the game.
set(GRAPH_SOURCES
    ${CMAKE_SOURCE_DIR}/src/ai/MapGraph.cpp
    ${CMAKE_SOURCE_DIR}/src/ai/MapGraphSearch.cpp
    ${CMAKE_SOURCE_DIR}/src/ai/MapGraphDraw.cpp
    ${CMAKE_SOURCE_DIR}/src/ai/WallWalkGraph.cpp
)
