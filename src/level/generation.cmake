# The pure layout generation (library vgen): everything here depends only on vutil and
# vruntime, so its tests link nothing of the game.
set(GEN_SOURCES
    ${CMAKE_SOURCE_DIR}/src/level/MapBitmap.cpp
    ${CMAKE_SOURCE_DIR}/src/level/MapBitmapRoutes.cpp
    ${CMAKE_SOURCE_DIR}/src/level/MapBitmapFinish.cpp
    ${CMAKE_SOURCE_DIR}/src/level/Room.cpp
    ${CMAKE_SOURCE_DIR}/src/level/Surface.cpp
    ${CMAKE_SOURCE_DIR}/src/level/TileLayerBuilder.cpp
    ${CMAKE_SOURCE_DIR}/src/engine/MapTileConverter.cpp
    ${CMAKE_SOURCE_DIR}/src/engine/MapTileConverterAssets.cpp
)
